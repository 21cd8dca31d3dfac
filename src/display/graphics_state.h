// The state of the graphics layer, shared by its drawing and its text parts, and the
// geometry of the mode 12h screen they draw on.
#pragma once

#include <cstdint>

#include "display/graphics.h"
#include "platform/font8x16.h"
#include "platform/video_bios.h"

constexpr int SCREEN_WIDTH = pc::PLANAR_WIDTH;
constexpr int SCREEN_HEIGHT = pc::PLANAR_HEIGHT;
constexpr int CELL_WIDTH = pc::FONT_WIDTH;
constexpr int CELL_HEIGHT = pc::FONT_HEIGHT;
constexpr int GRID_ROWS = SCREEN_HEIGHT / CELL_HEIGHT;  // 30
constexpr int GRID_COLUMNS = SCREEN_WIDTH / CELL_WIDTH; // 80
constexpr int PLANE_COUNT = 4;
constexpr std::int16_t HIGHEST_COLOUR = 15;

// The values a mode set puts back. The drawing area and the text area are always
// the whole screen and text always wraps, so none of those needs a field.
struct GraphicsState {
    std::int16_t colour = HIGHEST_COLOUR;
    GraphicsPoint position = {SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2};
    std::int16_t text_row = 1;
    std::int16_t text_column = 1;
    std::int16_t text_colour = HIGHEST_COLOUR;
};

extern GraphicsState graphics_state;

// A colour argument taken as an unsigned 16-bit value: anything above 15, negative
// values included, counts as 15.
inline std::int16_t screen_colour(std::int16_t colour) {
    return static_cast<std::uint16_t>(colour) > HIGHEST_COLOUR ? HIGHEST_COLOUR : colour;
}

// A plane byte whose 8 pixels all carry colour's bit of that plane.
inline std::uint8_t plane_byte(int colour, int plane) {
    return (colour >> plane) & 1 ? 0xFF : 0x00;
}
