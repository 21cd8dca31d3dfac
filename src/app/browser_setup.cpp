// The first build of the browser: screen, strips, map, catalogue, saved blocks,
// outlines, pointer limits and entry 0's text, then a five-second hold.
#include "app/browser_setup.h"

#include "app/startup.h"
#include "browser/info_panel.h"
#include "browser/layout.h"
#include "browser/screen.h"
#include "display/graphics.h"
#include "display/video.h"
#include "mouse/mouse.h"
#include "picture/catalogue.h"
#include "picture/file_notes.h"
#include "picture/raw_file.h"
#include "platform/fatal_exit.h"

std::string map_name;

namespace {

std::uint8_t* save_screen_block(std::int16_t x1, std::int16_t y1, std::int16_t x2,
                                std::int16_t y2) {
    const std::int32_t size = image_size(x1, y1, x2, y2);
    auto* block = static_cast<std::uint8_t*>(
        pc::mem_alloc(pc::AllocSite::block, static_cast<std::size_t>(size)));
    if (block == nullptr) {
        fatal_exit("Memory problem...", -6);
    }
    save_block(x1, y1, x2, y2, block);
    return block;
}

// The whole file into the top left of the picture buffer.
std::int16_t load_bitmap(const char* name, const BrowserBitmap& bitmap) {
    return load_raw_rows(name, picture_buffer, 0, 0, bitmap.file_rows, bitmap.file_width);
}

void draw_bitmap(const BrowserBitmap& bitmap) {
    draw_bitmap16(picture_buffer, bitmap.top, bitmap.left, bitmap.rows, bitmap.columns);
}

} // namespace

void set_up_browser(const char* map_argument, const char* catalogue_argument) {
    switch_to_browser_mode();
    draw_browser_screen();

    if (const std::int16_t result = load_bitmap("text1.vga", TITLE_STRIP); result != 0) {
        note_raw_file_failure("text1.vga", result, KioskFile::fixed);
        fatal_exit("Text error...", -5);
    }
    draw_bitmap(TITLE_STRIP);
    if (const std::int16_t result = load_bitmap("text2.vga", BOTTOM_STRIP); result != 0) {
        note_raw_file_failure("text2.vga", result, KioskFile::fixed);
        fatal_exit("Text error...", -5);
    }
    draw_bitmap(BOTTOM_STRIP);

    set_colour(FRAME_COLOUR);
    move_to(265, 456);
    line_to(265, 479);

    map_name = map_argument;
    load_catalogue(catalogue_argument);
    if (const std::int16_t result = load_bitmap(map_name.c_str(), MAP_BITMAP); result != 0) {
        note_raw_file_failure(map_name.c_str(), result, KioskFile::content);
        fatal_exit("Map name error...", -5);
    }
    draw_bitmap(MAP_BITMAP);

    map_block = save_screen_block(1, 30, 261, 259);
    title_block = save_screen_block(250, 1, 380, 30);
    bottom_block = save_screen_block(1, 456, 601, 479);

    set_colour(OUTLINE_COLOUR);
    for (int n = 0; n <= catalogue.last_entry; ++n) {
        const PlaceEntry& entry = *catalogue.entries[n];
        draw_rectangle(BORDER, entry.left, entry.top, entry.right, entry.bottom);
    }

    confine_pointer();
    show_place_info(0);
    five_second_hold();
}
