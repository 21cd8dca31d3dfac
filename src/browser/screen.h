// The browser screen: static layout, the map layer from the saved blocks, the gauge.
#pragma once

#include <cstdint>

// Saved once at set-up, before any outline is drawn: MAP_BLOCK, TITLE_BLOCK and
// BOTTOM_BLOCK of kiosk_format/screen_layout.h.
extern std::uint8_t* map_block;
extern std::uint8_t* title_block;
extern std::uint8_t* bottom_block;

void draw_browser_screen();
void redraw_map_layer();
void draw_position_gauge(std::int16_t n);

// The rebuild of the browser after a full-screen picture, in three parts, since the
// return from a picture view does more between them: the 16-colour mode with the
// browser's colours; the screen put back from the saved blocks with the gauge at
// entry n; the pointer confined to where it can go on the browser.
void switch_to_browser_mode();
void redraw_browser(std::int16_t n);
void confine_pointer();
