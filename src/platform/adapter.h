// The display adapter as the hosts see it: the state behind the video BIOS, the
// registers and video memory. The program never touches this directly; it goes
// through video_bios.h. Hosts read it to show the monitor's picture, tests to check.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/video_bios.h"

namespace pc {

constexpr std::size_t VIDEO_MEMORY_BYTES = 256 * 1024; // banks 0 to 3; higher banks wrap
constexpr std::size_t PLANE_BYTES = 65536;       // mode 12h: plane p starts at p * PLANE_BYTES
constexpr std::uint16_t ATI_INDEX_PORT = 0x01CE; // the word in the video ROM at C000:0010

struct TextCell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = 0x07;
};

struct Adapter {
    bool vga = true; // false: an adapter that cannot set the VGA modes (11h and above)
    std::uint8_t mode = MODE_TEXT;
    bool default_palette_loading = true; // the BIOS setting of int 10h AH=12h BL=31h

    std::array<std::uint8_t, VIDEO_MEMORY_BYTES> memory{};
    std::array<std::uint8_t, 768> dac{}; // 256 entries of red, green, blue, 6 bits each

    std::uint8_t paradise_pr0a = 0; // register 09h: window base in 4 KB units
    std::uint8_t paradise_pr0b = 0; // register 0Ah
    std::uint8_t ati_index = 0;
    std::array<std::uint8_t, 256> ati_extended{}; // B2h holds the bank in bits 1-4
    bool interrupts_enabled = true;

    std::array<TextCell, TEXT_COLUMNS * TEXT_ROWS> text{};
    int cursor_row = 0;
    int cursor_column = 0;

    // Changes with everything that changes what the monitor shows.
    std::uint64_t generation = 0;
};

Adapter& adapter();

// Back to power-up: text mode, cleared memory, the default DAC, registers 0.
// vga false models an adapter without the VGA modes (--no-vga).
void reset_adapter(bool vga = true);

// The BIOS teletype on the text screen: a newline moves to the start of the next
// row, a carriage return to the start of this one; past the last row it scrolls.
void text_teletype(std::string_view text);
void text_clear();

// Mode 12h: the 4-bit value of pixel (x, y), gathered from the four planes.
std::uint8_t planar_pixel(int x, int y);

// The default 256 colours that a mode set loads while default palette loading is on.
const std::array<std::uint8_t, 768>& default_dac();

} // namespace pc
