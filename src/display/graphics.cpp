// Colours, rectangles, lines, pixels and screen blocks on the four planes of the
// mode 12h screen. Pixel value bit p lives in plane p; bit 7 of a plane byte is the
// leftmost of its 8 pixels.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "display/graphics.h"
#include "display/graphics_state.h"
#include "platform/video_bios.h"

GraphicsState graphics_state;

namespace {

constexpr int BLOCK_HEADER_BYTES = 4;

std::uint8_t* plane_row(int plane, int y) {
    return pc::vga_plane(plane) + y * pc::PLANAR_ROW_BYTES;
}

bool on_screen(int x, int y) {
    return x >= 0 && x < SCREEN_WIDTH && y >= 0 && y < SCREEN_HEIGHT;
}

std::uint8_t pixel_bit(int x) {
    return static_cast<std::uint8_t>(0x80 >> (x & 7));
}

// The pixels from x to the end of its byte.
std::uint8_t mask_from(int x) {
    return static_cast<std::uint8_t>(0xFF >> (x & 7));
}

// The pixels from the start of x's byte up to x.
std::uint8_t mask_through(int x) {
    return static_cast<std::uint8_t>(0xFF << (7 - (x & 7)));
}

void merge(std::uint8_t& byte, std::uint8_t mask, std::uint8_t bits) {
    byte = static_cast<std::uint8_t>((byte & ~mask) | (bits & mask));
}

void write_pixel(int x, int y, int colour) {
    for (int plane = 0; plane < PLANE_COUNT; ++plane) {
        std::uint8_t bits = plane_byte(colour, plane);
        merge(plane_row(plane, y)[x >> 3], pixel_bit(x), bits);
    }
}

// Pixels left to right of row y (all on the screen) in colour, a byte at a time.
void fill_span(int y, int left, int right, int colour) {
    int first = left >> 3;
    int last = right >> 3;
    for (int plane = 0; plane < PLANE_COUNT; ++plane) {
        std::uint8_t* row = plane_row(plane, y);
        std::uint8_t bits = plane_byte(colour, plane);
        if (first == last) {
            merge(row[first], mask_from(left) & mask_through(right), bits);
            continue;
        }
        merge(row[first], mask_from(left), bits);
        std::memset(row + first + 1, bits, static_cast<std::size_t>(last - first - 1));
        merge(row[last], mask_through(right), bits);
    }
}

// Fills the part of the box (left <= right, top <= bottom) that lies on the screen;
// false when none of it does.
bool fill_clipped(int left, int top, int right, int bottom, int colour) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, SCREEN_WIDTH - 1);
    bottom = std::min(bottom, SCREEN_HEIGHT - 1);
    if (left > right || top > bottom) {
        return false;
    }
    for (int y = top; y <= bottom; ++y) {
        fill_span(y, left, right, colour);
    }
    return true;
}

// The 8 bits that start at bit offset `offset` of a packed row of `count` bytes; bits
// before the row or past its end read as 0.
std::uint8_t bits_at(const std::uint8_t* row, int count, int offset) {
    if (offset < 0) {
        return static_cast<std::uint8_t>(row[0] >> -offset);
    }
    int index = offset >> 3;
    int shift = offset & 7;
    int bits = row[index] << shift;
    if (shift != 0 && index + 1 < count) {
        bits |= row[index + 1] >> (8 - shift);
    }
    return static_cast<std::uint8_t>(bits);
}

} // namespace

void reset_graphics_state() {
    graphics_state = GraphicsState{};
}

std::int16_t set_colour(std::int16_t colour) {
    std::int16_t previous = graphics_state.colour;
    graphics_state.colour = screen_colour(colour);
    return previous;
}

void draw_rectangle(std::int16_t control, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                    std::int16_t y2) {
    int left = std::min(x1, x2);
    int right = std::max(x1, x2);
    int top = std::min(y1, y2);
    int bottom = std::max(y1, y2);
    int colour = graphics_state.colour;
    bool drawn = false;
    if (control == FILL) {
        drawn = fill_clipped(left, top, right, bottom, colour);
    } else if (control == BORDER) {
        drawn |= fill_clipped(left, top, right, top, colour);
        drawn |= fill_clipped(left, bottom, right, bottom, colour);
        drawn |= fill_clipped(left, top, left, bottom, colour);
        drawn |= fill_clipped(right, top, right, bottom, colour);
    }
    if (drawn) {
        pc::planes_changed();
    }
}

GraphicsPoint move_to(std::int16_t x, std::int16_t y) {
    GraphicsPoint previous = graphics_state.position;
    graphics_state.position = {x, y};
    return previous;
}

// Bresenham from the current position, both end points included; the points off the
// screen are skipped.
void line_to(std::int16_t x, std::int16_t y) {
    int cx = graphics_state.position.x;
    int cy = graphics_state.position.y;
    int dx = std::abs(x - cx);
    int dy = -std::abs(y - cy);
    int step_x = cx < x ? 1 : -1;
    int step_y = cy < y ? 1 : -1;
    int error = dx + dy;
    int colour = graphics_state.colour;
    bool drawn = false;
    for (;;) {
        if (on_screen(cx, cy)) {
            write_pixel(cx, cy, colour);
            drawn = true;
        }
        if (cx == x && cy == y) {
            break;
        }
        int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            cx += step_x;
        }
        if (twice <= dx) {
            error += dx;
            cy += step_y;
        }
    }
    graphics_state.position = {x, y};
    if (drawn) {
        pc::planes_changed();
    }
}

std::int16_t set_pixel(std::int16_t x, std::int16_t y) {
    if (!on_screen(x, y)) {
        return -1;
    }
    int previous = 0;
    int colour = graphics_state.colour;
    for (int plane = 0; plane < PLANE_COUNT; ++plane) {
        std::uint8_t& byte = plane_row(plane, y)[x >> 3];
        if (byte & pixel_bit(x)) {
            previous |= 1 << plane;
        }
        merge(byte, pixel_bit(x), plane_byte(colour, plane));
    }
    pc::planes_changed();
    return static_cast<std::int16_t>(previous);
}

std::int32_t image_size(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    std::int32_t width = std::abs(x2 - x1) + 1;
    std::int32_t height = std::abs(y2 - y1) + 1;
    return BLOCK_HEADER_BYTES + (width + 7) / 8 * PLANE_COUNT * height;
}

// The block is the header (width and height, 16-bit little-endian), then for each
// row planes 0 to 3, each packed from the block's own left edge, bit 7 first, with
// the unused bits of a row's last byte 0.
void save_block(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                std::uint8_t* buffer) {
    if (!on_screen(x1, y1) || !on_screen(x2, y2)) {
        return;
    }
    int left = std::min(x1, x2);
    int top = std::min(y1, y2);
    int width = std::abs(x2 - x1) + 1;
    int height = std::abs(y2 - y1) + 1;
    buffer[0] = static_cast<std::uint8_t>(width);
    buffer[1] = static_cast<std::uint8_t>(width >> 8);
    buffer[2] = static_cast<std::uint8_t>(height);
    buffer[3] = static_cast<std::uint8_t>(height >> 8);

    int row_bytes = (width + 7) / 8;
    std::uint8_t tail_mask = mask_through(width - 1);
    std::uint8_t* out = buffer + BLOCK_HEADER_BYTES;
    for (int y = top; y < top + height; ++y) {
        for (int plane = 0; plane < PLANE_COUNT; ++plane) {
            const std::uint8_t* row = plane_row(plane, y);
            for (int k = 0; k < row_bytes; ++k) {
                out[k] = bits_at(row, pc::PLANAR_ROW_BYTES, left + 8 * k);
            }
            out[row_bytes - 1] &= tail_mask;
            out += row_bytes;
        }
    }
}

void restore_block(std::int16_t x, std::int16_t y, const std::uint8_t* buffer,
                   std::int16_t action) {
    if (action != PSET) {
        return;
    }
    int width = buffer[0] | buffer[1] << 8;
    int height = buffer[2] | buffer[3] << 8;
    int right = x + width - 1;
    int bottom = y + height - 1;
    if (width == 0 || height == 0 || !on_screen(x, y) || !on_screen(right, bottom)) {
        return;
    }
    int row_bytes = (width + 7) / 8;
    int first = x >> 3;
    int last = right >> 3;
    const std::uint8_t* in = buffer + BLOCK_HEADER_BYTES;
    for (int row_y = y; row_y <= bottom; ++row_y) {
        for (int plane = 0; plane < PLANE_COUNT; ++plane) {
            std::uint8_t* row = plane_row(plane, row_y);
            for (int byte = first; byte <= last; ++byte) {
                std::uint8_t mask = 0xFF;
                if (byte == first) {
                    mask &= mask_from(x);
                }
                if (byte == last) {
                    mask &= mask_through(right);
                }
                merge(row[byte], mask, bits_at(in, row_bytes, 8 * byte - x));
            }
            in += row_bytes;
        }
    }
    pc::planes_changed();
}

// The drawing area is always the whole screen, so every area clears all of it.
void clear_screen(std::int16_t /*area*/) {
    for (int plane = 0; plane < PLANE_COUNT; ++plane) {
        std::memset(pc::vga_plane(plane), 0,
                    static_cast<std::size_t>(SCREEN_HEIGHT * pc::PLANAR_ROW_BYTES));
    }
    pc::planes_changed();
}
