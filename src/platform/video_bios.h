// The video BIOS (software interrupt 10h) and the VGA hardware that the program
// reaches: the 64 KB window at A000h, the Paradise and ATI bank registers, port
// input and output, the processor's interrupt flag and the ROM font.
#pragma once

#include <cstdint>

namespace pc {

// The modes that the adapters know.
constexpr std::uint8_t MODE_TEXT = 0x03;
constexpr std::uint8_t MODE_PLANAR = 0x12;
constexpr std::uint8_t MODE_VGA256 = 0x13;
constexpr std::uint8_t MODE_PARADISE = 0x5E;
constexpr std::uint8_t MODE_ATI = 0x61;

constexpr int TEXT_COLUMNS = 80;
constexpr int TEXT_ROWS = 25;
constexpr int PLANAR_WIDTH = 640;
constexpr int PLANAR_HEIGHT = 480;
constexpr int PLANAR_ROW_BYTES = PLANAR_WIDTH / 8; // 8 pixels a byte

enum class ModeKind {
    text,   // character cells
    planar, // 16 colours, four bit planes
    linear, // 256 colours, a byte a pixel; 640x400 through 64 KB banks
};

struct VideoMode {
    std::uint8_t number;
    int width, height; // in characters for text, else in pixels
    ModeKind kind;
};

constexpr VideoMode VIDEO_MODES[] = {
    {MODE_TEXT, TEXT_COLUMNS, TEXT_ROWS, ModeKind::text},
    {MODE_PLANAR, PLANAR_WIDTH, PLANAR_HEIGHT, ModeKind::planar},
    {MODE_VGA256, 320, 200, ModeKind::linear},
    {MODE_PARADISE, 640, 400, ModeKind::linear},
    {MODE_ATI, 640, 400, ModeKind::linear},
};

// The mode's entry in VIDEO_MODES, or nullptr for a mode no adapter knows.
constexpr const VideoMode* video_mode(std::uint8_t number) {
    for (const VideoMode& mode : VIDEO_MODES) {
        if (mode.number == number) {
            return &mode;
        }
    }
    return nullptr;
}

// AH=00h, AL=mode: switches to the mode and clears video memory. An adapter that
// lacks the mode ignores the call. While default palette loading is on, the DAC
// receives the default colours.
void bios_set_mode(std::uint8_t mode);

// AH=0Fh: the current mode.
std::uint8_t bios_get_mode();

// AH=12h, BL=31h, AL=00h (enable) or 01h (disable).
void bios_palette_loading(bool enable);

// AX=1012h: DAC entries first .. first + count - 1 from table (3 bytes an entry).
void bios_load_dac_block(std::uint16_t first, std::uint16_t count, const std::uint8_t* table);

// AX=1017h: DAC entries first .. first + count - 1 into table.
void bios_read_dac_block(std::uint16_t first, std::uint16_t count, std::uint8_t* table);

// AX=1130h, BH=06h: the adapter's 8x16 font, 16 bytes a character, top row first,
// bit 7 the leftmost pixel; 256 characters in code page 437 order.
const std::uint8_t* bios_font_8x16();

// A block move into segment A000h: count bytes at window offset offset. Bytes that
// would pass the end of the 64 KB window are dropped.
void window_copy(std::uint16_t offset, const std::uint8_t* source, std::uint16_t count);

// AX=007Fh, BH=register, BL=value: Paradise bank register 09h or 0Ah.
void paradise_bank_call(std::uint8_t reg, std::uint8_t value);

// The word in the video ROM at C000:0010: the ATI extended-register index port.
std::uint16_t ati_extended_port();

void port_write_byte(std::uint16_t port, std::uint8_t value);
std::uint8_t port_read_byte(std::uint16_t port);
// The low byte goes to port, the high byte to port + 1.
void port_write_word(std::uint16_t port, std::uint16_t value);

void interrupts_off();
void interrupts_on();

// Mode 12h memory as a graphics library sees it: plane 0 to 3, PLANAR_ROW_BYTES a
// row, bit 7 of a byte the leftmost of its 8 pixels. Writers must call
// planes_changed() after they change any of it.
std::uint8_t* vga_plane(int plane);
void planes_changed();

} // namespace pc
