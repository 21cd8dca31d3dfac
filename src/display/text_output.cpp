// Text in the 30 x 80 grid of 8 x 16 cells on the mode 12h screen. Cells are whole
// plane bytes, so a glyph row is one byte in each plane.
#include <algorithm>
#include <cstring>

#include "display/graphics.h"
#include "display/graphics_state.h"
#include "platform/video_bios.h"

namespace {

constexpr int GLYPH_BYTES = CELL_HEIGHT;
constexpr std::size_t CELL_ROW_BYTES = CELL_HEIGHT * pc::PLANAR_ROW_BYTES;

// The glyph's pixels in the text colour, the rest of the cell in colour 0.
void write_glyph(std::uint8_t character) {
    const std::uint8_t* glyph = pc::bios_font_8x16() + character * GLYPH_BYTES;
    int byte = graphics_state.text_column - 1;
    int top = (graphics_state.text_row - 1) * CELL_HEIGHT;
    for (int plane = 0; plane < PLANE_COUNT; ++plane) {
        std::uint8_t ink = plane_byte(graphics_state.text_colour, plane);
        std::uint8_t* cell = pc::vga_plane(plane) + top * pc::PLANAR_ROW_BYTES + byte;
        for (int line = 0; line < CELL_HEIGHT; ++line) {
            cell[line * pc::PLANAR_ROW_BYTES] = glyph[line] & ink;
        }
    }
}

// The whole screen up by one row of cells; the freed bottom row becomes colour 0.
void scroll_up() {
    std::size_t screen_bytes = SCREEN_HEIGHT * pc::PLANAR_ROW_BYTES;
    for (int plane = 0; plane < PLANE_COUNT; ++plane) {
        std::uint8_t* memory = pc::vga_plane(plane);
        std::memmove(memory, memory + CELL_ROW_BYTES, screen_bytes - CELL_ROW_BYTES);
        std::memset(memory + screen_bytes - CELL_ROW_BYTES, 0, CELL_ROW_BYTES);
    }
}

// Column 1 of the next row; past the last row the screen scrolls instead. True when
// it scrolled.
bool next_row() {
    graphics_state.text_column = 1;
    if (graphics_state.text_row < GRID_ROWS) {
        ++graphics_state.text_row;
        return false;
    }
    scroll_up();
    return true;
}

} // namespace

void set_text_position(std::int16_t row, std::int16_t column) {
    graphics_state.text_row = std::clamp<std::int16_t>(row, 1, GRID_ROWS);
    graphics_state.text_column = std::clamp<std::int16_t>(column, 1, GRID_COLUMNS);
}

TextPosition text_position() {
    return {graphics_state.text_row, graphics_state.text_column};
}

void set_text_colour(std::int16_t colour) {
    graphics_state.text_colour = screen_colour(colour);
}

// Text always wraps: past column 80 it goes on at column 1 of the next row.
void output_text(const char* text) {
    bool changed = false;
    for (const char* next = text; *next != '\0'; ++next) {
        auto byte = static_cast<std::uint8_t>(*next);
        if (byte == '\n') {
            changed |= next_row();
        } else if (byte == '\r') {
            graphics_state.text_column = 1;
        } else {
            write_glyph(byte);
            changed = true;
            if (++graphics_state.text_column > GRID_COLUMNS) {
                next_row();
            }
        }
    }
    if (changed) {
        pc::planes_changed();
    }
}
