/*
 * Carries out BIOS calls, port accesses and window writes as changes to the one shared Adapter.
 * Mode sets, DAC loads and window copies raise its generation themselves, while code that writes
 * through vga_plane reports with planes_changed. Selecting a bank only stores a register, which
 * window_copy reads through window_base at its next call, so the bank has to be set before the
 * copy meant for it.
 */
#include "platform/video_bios.h"

#include <algorithm>
#include <cstring>

#include "platform/adapter.h"
#include "platform/font8x16.h"
#include "platform/interrupt.h"
#include "platform/trace.h"

namespace pc {

namespace {

constexpr std::uint8_t ATI_BANK_REGISTER = 0xB2;

bool is_known_mode(std::uint8_t mode) {
    return video_mode(mode) != nullptr;
}

// Where window offset 0 lies in video memory, by the mode's way of banking.
std::size_t window_base() {
    const Adapter& a = adapter();
    switch (a.mode) {
    case MODE_PARADISE:
        // The register counts in steps of 4 KB: a value of 16 puts the window at byte 65536.
        return static_cast<std::size_t>(a.paradise_pr0a) * 4096;
    case MODE_ATI:
        // Bits 1 to 4 hold the number of a 64 KB bank: 0x06 selects bank 3, at byte 196608.
        return static_cast<std::size_t>((a.ati_extended[ATI_BANK_REGISTER] >> 1) & 0x0F) * 65536;
    default:
        return 0;
    }
}

} // namespace

void bios_set_mode(std::uint8_t mode) {
    Adapter& a = adapter();
    // Modes 11h and above are the VGA's own; an older adapter ignores them.
    if (!is_known_mode(mode) || (!a.vga && mode >= 0x11)) {
        // A refused mode leaves the current mode, video memory and DAC as they were.
        trace("mode-set %02X refused", mode);
        return;
    }
    a.mode = mode;
    a.memory.fill(0);
    text_clear();
    // With loading off, the colours already in the DAC survive the mode change.
    if (a.default_palette_loading) {
        a.dac = default_dac();
    }
    ++a.generation;
    trace("mode-set %02X%s", mode, a.default_palette_loading ? " default-palette" : "");
}

std::uint8_t bios_get_mode() {
    return adapter().mode;
}

void bios_palette_loading(bool enable) {
    adapter().default_palette_loading = enable;
    trace("palette-loading %s", enable ? "on" : "off");
}

void bios_load_dac_block(std::uint16_t first, std::uint16_t count, const std::uint8_t* table) {
    Adapter& a = adapter();
    // Entries past 255 are dropped: first 250 with count 10 loads 250 to 255.
    for (unsigned i = 0; i < count && first + i < 256; ++i) {
        for (unsigned c = 0; c < 3; ++c) {
            // The DAC keeps six bits a colour, so 0xFF is stored as 0x3F.
            a.dac[3 * (first + i) + c] = table[3 * i + c] & 0x3F;
        }
    }
    ++a.generation;
    trace("dac-load %u %u", first, count);
}

void bios_read_dac_block(std::uint16_t first, std::uint16_t count, std::uint8_t* table) {
    const Adapter& a = adapter();
    for (unsigned i = 0; i < count && first + i < 256; ++i) {
        std::memcpy(&table[3 * i], &a.dac[3 * (first + i)], 3);
    }
}

const std::uint8_t* bios_font_8x16() {
    return FONT_8X16;
}

void window_copy(std::uint16_t offset, const std::uint8_t* source, std::uint16_t count) {
    Adapter& a = adapter();
    // Offset 65000 leaves room for 536 bytes, however many are asked for.
    const std::size_t bytes = std::min<std::size_t>(count, 65536 - offset);
    const std::size_t start = (window_base() + offset) % VIDEO_MEMORY_BYTES;
    if (start + bytes <= VIDEO_MEMORY_BYTES) {
        std::memcpy(&a.memory[start], source, bytes);
    } else { // a bank past the end of video memory wraps to its start
        const std::size_t first_part = VIDEO_MEMORY_BYTES - start;
        std::memcpy(&a.memory[start], source, first_part);
        std::memcpy(&a.memory[0], source + first_part, bytes - first_part);
    }
    ++a.generation;
}

void paradise_bank_call(std::uint8_t reg, std::uint8_t value) {
    Adapter& a = adapter();
    // Any other register number changes nothing but is still traced.
    if (reg == 0x09) {
        a.paradise_pr0a = value;
    } else if (reg == 0x0A) {
        a.paradise_pr0b = value;
    }
    trace("paradise %02X %02X", reg, value);
}

std::uint16_t ati_extended_port() {
    return ATI_INDEX_PORT;
}

void port_write_byte(std::uint16_t port, std::uint8_t value) {
    Adapter& a = adapter();
    trace("out %04X %02X", port, value);
    if (port == ATI_INDEX_PORT) {
        // The index stays latched: each later access to the data port reaches this register until
        // another index is written.
        a.ati_index = value;
    } else if (port == ATI_INDEX_PORT + 1) {
        a.ati_extended[a.ati_index] = value;
    }
}

std::uint8_t port_read_byte(std::uint16_t port) {
    const Adapter& a = adapter();
    // A port that is not modelled reads as 0xFF.
    std::uint8_t value = 0xFF;
    if (port == ATI_INDEX_PORT) {
        value = a.ati_index;
    } else if (port == ATI_INDEX_PORT + 1) {
        value = a.ati_extended[a.ati_index];
    }
    trace("in %04X %02X", port, value);
    return value;
}

void port_write_word(std::uint16_t port, std::uint16_t value) {
    // The low byte has to go first: on the ATI pair it selects the register that the high byte is
    // then stored in. Writing 0x06B2 to ATI_INDEX_PORT puts 0x06 in register 0xB2.
    port_write_byte(port, static_cast<std::uint8_t>(value & 0xFF));
    port_write_byte(static_cast<std::uint16_t>(port + 1), static_cast<std::uint8_t>(value >> 8));
}

void interrupts_off() {
    adapter().interrupts_enabled = false;
    trace("cli");
}

void interrupts_on() {
    adapter().interrupts_enabled = true;
    trace("sti");
}

std::uint8_t* vga_plane(int plane) {
    return &adapter().memory[plane * PLANE_BYTES];
}

void planes_changed() {
    ++adapter().generation;
}

} // namespace pc
