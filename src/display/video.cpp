// Video modes and palettes: every mode change and every DAC load of the program.
#include "display/video.h"

#include <cstring>

#include "display/graphics.h"
#include "kiosk_format/colours.h"
#include "kiosk_format/exits.h"
#include "platform/dac.h"
#include "platform/fatal_exit.h"
#include "platform/memory.h"
#include "platform/video_bios.h"

std::int16_t AdapterType = ADAPTER_VGA;

namespace {

// The way out leaves the screen cleared in text mode whatever mode it was in. The
// Super VGA pictures switched default palette loading off; text mode wants it back.
void restore_text_mode() {
    pc::bios_palette_loading(true);
    set_video_mode(pc::MODE_VGA256);
    set_video_mode(pc::MODE_TEXT);
}

} // namespace

std::uint16_t set_video_mode(std::int16_t mode) {
    // Whoever changes the mode owes the return to text mode on the way out.
    pc::at_fatal_exit(restore_text_mode);
    const auto wanted = static_cast<std::uint8_t>(mode);
    pc::bios_set_mode(wanted);
    if (pc::bios_get_mode() != wanted) {
        return 0;
    }
    reset_graphics_state();
    if (wanted == pc::MODE_PLANAR) {
        // Pixel value k shows DAC entry k, and the border shows the entry after the 16
        // colours: the EGA colours and a black border, whatever the default palette
        // setting.
        constexpr int ENTRIES = BORDER_DAC_ENTRY + 1;
        std::uint8_t table[ENTRIES * 3] = {};
        std::memcpy(table, pc::EGA_COLOURS, sizeof pc::EGA_COLOURS);
        pc::bios_load_dac_block(0, ENTRIES, table);
    }
    return 1;
}

std::int32_t remap_palette_entry(std::int16_t index, std::int32_t colour) {
    const int entries = pc::bios_get_mode() == pc::MODE_PLANAR ? 16 : 256;
    if (index < 0 || index >= entries || (colour & ~0x003F3F3F) != 0) {
        return -1;
    }
    const auto entry = static_cast<std::uint16_t>(index);
    std::uint8_t rgb[3];
    pc::bios_read_dac_block(entry, 1, rgb);
    const std::int32_t previous = rgb[0] | rgb[1] << 8 | rgb[2] << 16;
    rgb[0] = static_cast<std::uint8_t>(colour & 0x3F);
    rgb[1] = static_cast<std::uint8_t>((colour >> 8) & 0x3F);
    rgb[2] = static_cast<std::uint8_t>((colour >> 16) & 0x3F);
    pc::bios_load_dac_block(entry, 1, rgb);
    return previous;
}

std::int16_t load_palette(std::int16_t kind) {
    auto* table = static_cast<std::uint8_t*>(pc::mem_alloc(pc::AllocSite::palette, 768));
    if (table == nullptr) {
        pc::fatal_exit(EXIT_PALETTE_MEMORY.message, EXIT_PALETTE_MEMORY.code);
    }
    std::uint16_t count = 0;
    if (kind == CUBE_PALETTE) {
        for (int i = 0; i < 256; ++i) {
            cube_colour(i, &table[3 * i]);
        }
        count = 256;
    } else if (kind == BROWSER_PALETTE) {
        std::memcpy(table, BROWSER_COLOURS, sizeof BROWSER_COLOURS);
        count = 16;
    }
    if (count != 0) {
        pc::bios_load_dac_block(0, count, table);
    }
    pc::mem_free(table);
    return 0;
}

void set_mode_keep_palette(std::int16_t mode) {
    pc::at_fatal_exit(restore_text_mode);
    pc::bios_palette_loading(false);
    pc::bios_set_mode(static_cast<std::uint8_t>(mode));
}

// Entries 0 to 15 only. BORDER_DAC_ENTRY keeps the black that the browser's mode set
// gave the border, and the Super VGA modes keep the DAC, so there that picture colour
// shows black instead of its cube colour. Deliberate: the pictures look as they always
// have on those adapters, and plain VGA reloads the whole cube anyway.
void cube_colours_low16() {
    for (std::int16_t i = 0; i < BORDER_DAC_ENTRY; ++i) {
        const std::int32_t red = (i & 3) * 16;
        const std::int32_t green = ((i >> 2) & 3) * 8;
        remap_palette_entry(i, red | green << 8);
    }
}
