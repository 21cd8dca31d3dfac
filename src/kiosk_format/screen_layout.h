// Where things are on the 640x480 browser screen, in pixels, both corners included,
// and in text cells (row, column) from 1: read by the browser and by the content
// tools that check and make a kiosk against it.
#pragma once

#include <cstdint>

// A button's area as the browsing loop tests the pointer against it: the pointer must
// lie strictly between the bounds.
struct PointerArea {
    std::uint16_t x_above, x_below, y_above, y_below;
};

constexpr PointerArea SHOW_IMAGE_AREA = {261, 385, 48, 91};
constexpr PointerArea PREVIOUS_IMAGE_AREA = {261, 385, 111, 153};
// 384 where the other buttons have 385: x 384 does not respond here. Deliberate: the
// kiosk keeps answering exactly the clicks it always has.
constexpr PointerArea NEXT_IMAGE_AREA = {261, 384, 176, 218};

// A place's hit area along one axis: its outline from low to high, widened by 2 pixels
// on the low side and 1 on the high side. The bounds compare as unsigned 16-bit values, so a low
// bound under 3 wraps and the place never responds along that axis.
constexpr bool in_hit_span(std::int16_t low, std::int16_t high, std::uint16_t v) {
    return static_cast<std::uint16_t>(low - 3) < v && v < static_cast<std::uint16_t>(high + 2);
}

// Where the pointer can go while the browser is on screen.
constexpr std::int16_t POINTER_LEFT = 1, POINTER_RIGHT = 600;
constexpr std::int16_t POINTER_TOP = 22, POINTER_BOTTOM = 250;

// A raw bitmap that set-up draws: the file's size, and the top left part of it that
// is shown, with its top left corner on the screen.
struct BrowserBitmap {
    std::int16_t file_rows, file_width;
    std::int16_t rows, columns;
    std::int16_t top, left;
};

constexpr BrowserBitmap TITLE_STRIP = {30, 130, 25, 120, 1, 250};  // TITLE_STRIP_FILE
constexpr BrowserBitmap BOTTOM_STRIP = {30, 640, 23, 600, 456, 1}; // BOTTOM_STRIP_FILE
constexpr BrowserBitmap MAP_BITMAP = {256, 256, 230, 230, 30, 1};

// Where the map lies on the screen.
constexpr std::int16_t MAP_LEFT = MAP_BITMAP.left, MAP_TOP = MAP_BITMAP.top;
constexpr std::int16_t MAP_RIGHT = MAP_LEFT + MAP_BITMAP.columns - 1;
constexpr std::int16_t MAP_BOTTOM = MAP_TOP + MAP_BITMAP.rows - 1;

// The line that set-up draws over the bottom strip, down to the screen's last row; it
// covers the strip's own column DIVIDER_STRIP_COLUMN.
constexpr std::int16_t DIVIDER_X = 265;
constexpr std::int16_t DIVIDER_TOP = BOTTOM_STRIP.top, DIVIDER_BOTTOM = 479;
constexpr int DIVIDER_STRIP_COLUMN = DIVIDER_X - BOTTOM_STRIP.left;

// A rectangle of the screen, (x1, y1) to (x2, y2).
struct ScreenRectangle {
    std::int16_t x1, y1, x2, y2;
};

// The three blocks that set-up saves before any outline is drawn, and every rebuild
// of the browser puts back: the map, the title strip and the bottom strip (with its
// divider), each from its top left corner and with the browser screen right of it and
// below it up to these bounds.
constexpr ScreenRectangle MAP_BLOCK = {MAP_LEFT, MAP_TOP, 261, MAP_BOTTOM};
constexpr ScreenRectangle TITLE_BLOCK = {TITLE_STRIP.left, TITLE_STRIP.top, 380, 30};
constexpr ScreenRectangle BOTTOM_BLOCK = {BOTTOM_STRIP.left, BOTTOM_STRIP.top, 601, DIVIDER_BOTTOM};

// The information panel: cleared over PANEL_AREA, then the entry's text file read in
// pieces of at most PANEL_PIECE_CHARACTERS characters (a longer line goes on in the
// next piece), one piece a text row from PANEL_FIRST_ROW to PANEL_LAST_ROW, at
// column PANEL_COLUMN.
constexpr ScreenRectangle PANEL_AREA = {1, 266, 614, 454};
constexpr int PANEL_PIECE_CHARACTERS = 75;
constexpr int PANEL_FIRST_ROW = 18;
constexpr int PANEL_LAST_ROW = 28;
constexpr int PANEL_ROWS = PANEL_LAST_ROW - PANEL_FIRST_ROW + 1;
constexpr int PANEL_COLUMN = 2;
