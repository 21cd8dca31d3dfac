// The first build of the browser: screen, strips, map, catalogue, saved blocks,
// outlines, pointer limits and entry 0's text, then a five-second hold.
#include "app/browser_setup.h"

#include "app/startup.h"
#include "browser/info_panel.h"
#include "browser/screen.h"
#include "display/graphics.h"
#include "display/video.h"
#include "kiosk_format/colours.h"
#include "kiosk_format/exits.h"
#include "kiosk_format/files.h"
#include "kiosk_format/screen_layout.h"
#include "mouse/mouse.h"
#include "picture/catalogue.h"
#include "picture/file_notes.h"
#include "picture/raw_file.h"
#include "platform/fatal_exit.h"

namespace {

// The map file's name, the first argument, whatever its length.
std::string map_name;

// Returns a newly allocated block that the caller keeps. Running out of memory ends the program
// here, which is why the callers below don't test for null.
std::uint8_t* save_screen_block(const ScreenRectangle& r) {
    const std::int32_t size = image_size(r.x1, r.y1, r.x2, r.y2);
    auto* block = static_cast<std::uint8_t*>(
        pc::mem_alloc(pc::AllocSite::block, static_cast<std::size_t>(size)));
    if (block == nullptr) {
        pc::fatal_exit(EXIT_BLOCK_MEMORY.message, EXIT_BLOCK_MEMORY.code);
    }
    save_block(r.x1, r.y1, r.x2, r.y2, block);
    return block;
}

// The whole file into the top left of the picture buffer.
std::int16_t load_bitmap(const char* name, const BrowserBitmap& bitmap) {
    // Every bitmap loads into the same corner of the shared picture buffer, so each must be drawn
    // before the next is loaded. The buffer has to be allocated before set_up_browser is called.
    return load_raw_rows(name, picture_buffer, 0, 0, bitmap.file_rows, bitmap.file_width);
}

void draw_bitmap(const BrowserBitmap& bitmap) {
    draw_bitmap16(picture_buffer, bitmap.top, bitmap.left, bitmap.rows, bitmap.columns);
}

} // namespace

void set_up_browser(const char* map_argument, const char* catalogue_argument) {
    switch_to_browser_mode();
    draw_browser_screen();

    // Any result but 0 is a failure. It is noted with the file's name before the exit, as the exit
    // message itself is the same for both strips.
    if (const std::int16_t result = load_bitmap(TITLE_STRIP_FILE, TITLE_STRIP); result != 0) {
        note_raw_file_failure(TITLE_STRIP_FILE, result, KioskFile::fixed);
        pc::fatal_exit(EXIT_TEXT_ERROR.message, EXIT_TEXT_ERROR.code);
    }
    draw_bitmap(TITLE_STRIP);
    if (const std::int16_t result = load_bitmap(BOTTOM_STRIP_FILE, BOTTOM_STRIP); result != 0) {
        note_raw_file_failure(BOTTOM_STRIP_FILE, result, KioskFile::fixed);
        pc::fatal_exit(EXIT_TEXT_ERROR.message, EXIT_TEXT_ERROR.code);
    }
    draw_bitmap(BOTTOM_STRIP);

    set_colour(FRAME_COLOUR);
    move_to(DIVIDER_X, DIVIDER_TOP);
    line_to(DIVIDER_X, DIVIDER_BOTTOM);

    // A copy is kept in a string, so a name of any length fits.
    map_name = map_argument;
    load_catalogue(catalogue_argument);
    if (const std::int16_t result = load_bitmap(map_name.c_str(), MAP_BITMAP); result != 0) {
        // The map is named by the caller, so it is noted as content, where the strips with their
        // built-in names are noted as fixed.
        note_raw_file_failure(map_name.c_str(), result, KioskFile::content);
        pc::fatal_exit(EXIT_MAP_NAME_ERROR.message, EXIT_MAP_NAME_ERROR.code);
    }
    draw_bitmap(MAP_BITMAP);

    // The blocks must be saved after the strips and map are drawn, but before the outlines, so
    // that map_block holds the map without them.
    map_block = save_screen_block(MAP_BLOCK);
    title_block = save_screen_block(TITLE_BLOCK);
    bottom_block = save_screen_block(BOTTOM_BLOCK);

    set_colour(OUTLINE_COLOUR);
    // last_entry is the index of the last entry and not a count, hence the <=: a value of 7 draws
    // eight outlines, 0 to 7.
    for (int n = 0; n <= catalogue.last_entry; ++n) {
        const PlaceEntry& entry = *catalogue.entries[n];
        draw_rectangle(BORDER, entry.left, entry.top, entry.right, entry.bottom);
    }

    confine_pointer();
    // Entry 0 is shown wherever the pointer happens to be, so the catalogue needs at least that
    // one entry.
    show_place_info(0);
    five_second_hold();
}
