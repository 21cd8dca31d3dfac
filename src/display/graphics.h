// The graphics layer of the 16-colour 640x480 screen (mode 12h), and the drawing of
// 16-colour bitmaps from a row image.
#pragma once

#include <cstdint>

#include "picture/row_image.h"

constexpr std::int16_t BORDER = 2;
constexpr std::int16_t FILL = 3;
constexpr std::int16_t PSET = 3;

std::int16_t set_colour(std::int16_t colour);
void draw_rectangle(std::int16_t control, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                    std::int16_t y2);

struct GraphicsPoint {
    std::int16_t x;
    std::int16_t y;
};
GraphicsPoint move_to(std::int16_t x, std::int16_t y);
void line_to(std::int16_t x, std::int16_t y);
std::int16_t set_pixel(std::int16_t x, std::int16_t y);

void set_text_position(std::int16_t row, std::int16_t column);
void set_text_colour(std::int16_t colour);
void output_text(const char* text);

// The cell that output_text writes next.
struct TextPosition {
    std::int16_t row;
    std::int16_t column;
};
TextPosition text_position();

std::int32_t image_size(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void save_block(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                std::uint8_t* buffer);
void restore_block(std::int16_t x, std::int16_t y, const std::uint8_t* buffer, std::int16_t action);
void clear_screen(std::int16_t area);

// The layer state that every mode set puts back.
void reset_graphics_state();

// Draws rows x columns pixels of image, from its row 0 and column 0, at (left, top).
void draw_bitmap16(RowImage image, std::int16_t top, std::int16_t left, std::int16_t rows,
                   std::int16_t columns);
