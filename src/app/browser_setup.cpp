// The first build of the browser: screen, strips, map, catalogue, saved blocks,
// outlines, pointer limits and entry 0's text, then a five-second hold.
#include "app/browser_setup.h"

#include "app/fatal_exit.h"
#include "app/startup.h"
#include "browser/info_panel.h"
#include "browser/screen.h"
#include "display/graphics.h"
#include "display/video.h"
#include "mouse/mouse.h"
#include "picture/catalogue.h"
#include "picture/raw_file.h"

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

} // namespace

void set_up_browser(const char* map_argument, const char* catalogue_argument) {
    set_video_mode(0x12);
    load_palette(BROWSER_PALETTE);
    draw_browser_screen();

    if (load_raw_rows("text1.vga", picture_buffer, 0, 0, 30, 130) != 0) {
        fatal_exit("Text error...", -5);
    }
    draw_bitmap16(picture_buffer, 1, 250, 25, 120);
    if (load_raw_rows("text2.vga", picture_buffer, 0, 0, 30, 640) != 0) {
        fatal_exit("Text error...", -5);
    }
    draw_bitmap16(picture_buffer, 456, 1, 23, 600);

    set_colour(FRAME_COLOUR);
    move_to(265, 456);
    line_to(265, 479);

    map_name = map_argument;
    load_catalogue(catalogue_argument);
    if (load_raw_rows(map_name.c_str(), picture_buffer, 0, 0, 256, 256) != 0) {
        fatal_exit("Map name error...", -5);
    }
    draw_bitmap16(picture_buffer, 30, 1, 230, 230);

    map_block = save_screen_block(1, 30, 261, 259);
    title_block = save_screen_block(250, 1, 380, 30);
    bottom_block = save_screen_block(1, 456, 601, 479);

    set_colour(OUTLINE_COLOUR);
    for (int n = 0; n <= catalogue.last_entry; ++n) {
        const PlaceEntry& entry = *catalogue.entries[n];
        draw_rectangle(BORDER, entry.left, entry.top, entry.right, entry.bottom);
    }

    mouse_set_y_limits(22, 250);
    mouse_set_x_limits(1, 600);
    show_place_info(0);
    five_second_hold();
}
