#include "host/frame.h"

#include <algorithm>
#include <array>

#include "platform/adapter.h"
#include "platform/font8x16.h"
#include "platform/mouse_driver.h"

namespace host {

namespace {

using Rgb = std::array<std::uint8_t, 3>;

// The 16 colours of the colour text mode, as the attribute's nibbles select them.
constexpr Rgb TEXT_COLOURS[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF}};

constexpr int CELL_WIDTH = 8;
constexpr int CELL_HEIGHT = 16;

void resize(Frame& frame, int width, int height) {
    frame.width = width;
    frame.height = height;
    frame.rgb.assign(static_cast<std::size_t>(width) * height * 3, 0);
}

std::uint8_t* pixel(Frame& frame, int x, int y) {
    return &frame.rgb[(static_cast<std::size_t>(y) * frame.width + x) * 3];
}

// The DAC's 256 entries as the monitor shows them.
std::array<Rgb, 256> dac_colours(const pc::Adapter& a) {
    std::array<Rgb, 256> colours;
    for (int i = 0; i < 256; ++i) {
        for (int c = 0; c < 3; ++c) {
            colours[i][c] = dac_to_8bit(a.dac[3 * i + c] & 0x3F);
        }
    }
    return colours;
}

void put(Frame& frame, int x, int y, const Rgb& colour) {
    std::copy(colour.begin(), colour.end(), pixel(frame, x, y));
}

void render_text(Frame& frame, const pc::Adapter& a) {
    resize(frame, pc::TEXT_COLUMNS * CELL_WIDTH, pc::TEXT_ROWS * CELL_HEIGHT);
    for (int row = 0; row < pc::TEXT_ROWS; ++row) {
        for (int column = 0; column < pc::TEXT_COLUMNS; ++column) {
            const pc::TextCell& cell = a.text[row * pc::TEXT_COLUMNS + column];
            const Rgb& foreground = TEXT_COLOURS[cell.attribute & 0x0F];
            const Rgb& background = TEXT_COLOURS[(cell.attribute >> 4) & 0x07];
            const std::uint8_t* glyph = &pc::FONT_8X16[cell.character * CELL_HEIGHT];
            for (int line = 0; line < CELL_HEIGHT; ++line) {
                for (int dot = 0; dot < CELL_WIDTH; ++dot) {
                    const bool on = (glyph[line] >> (7 - dot)) & 1;
                    put(frame, column * CELL_WIDTH + dot, row * CELL_HEIGHT + line,
                        on ? foreground : background);
                }
            }
        }
    }
}

// Mode 12h, eight pixels at a time from the four planes.
void render_planar(Frame& frame, const pc::Adapter& a, const std::array<Rgb, 256>& dac) {
    constexpr int WIDTH = 640, HEIGHT = 480;
    resize(frame, WIDTH, HEIGHT);
    for (int y = 0; y < HEIGHT; ++y) {
        for (int byte = 0; byte < pc::PLANAR_ROW_BYTES; ++byte) {
            const std::size_t offset = static_cast<std::size_t>(y) * pc::PLANAR_ROW_BYTES + byte;
            std::uint8_t planes[4];
            for (int p = 0; p < 4; ++p) {
                planes[p] = a.memory[p * pc::PLANE_BYTES + offset];
            }
            for (int bit = 0; bit < 8; ++bit) {
                int value = 0;
                for (int p = 0; p < 4; ++p) {
                    value |= ((planes[p] >> (7 - bit)) & 1) << p;
                }
                put(frame, byte * 8 + bit, y, dac[value]);
            }
        }
    }
}

// The 256-colour modes: one byte a pixel, rows of width bytes from the start of memory.
void render_linear(Frame& frame, const pc::Adapter& a, const std::array<Rgb, 256>& dac, int width,
                   int height) {
    resize(frame, width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            put(frame, x, y, dac[a.memory[static_cast<std::size_t>(y) * width + x]]);
        }
    }
}

// The arrow combines with the pixel values the adapter holds: the screen mask keeps
// or clears the value, then the cursor mask flips it with 15.
void draw_pointer(Frame& frame, const pc::Adapter& a, const std::array<Rgb, 256>& dac) {
    const pc::PointerView view = pc::mouse_pointer();
    if (!view.visible) {
        return;
    }
    const pc::PointerShape& shape = pc::pointer_shape();
    const bool planar = a.mode == pc::MODE_PLANAR;
    for (int row = 0; row < 16; ++row) {
        const int y = view.y + row;
        if (y < 0 || y >= frame.height) {
            continue;
        }
        for (int column = 0; column < 16; ++column) {
            const int x = view.x + column;
            if (x < 0 || x >= frame.width) {
                continue;
            }
            const int bit = 15 - column;
            const bool keep = (shape.screen_mask[row] >> bit) & 1;
            const bool flip = (shape.cursor_mask[row] >> bit) & 1;
            if (keep && !flip) {
                continue;
            }
            const std::uint8_t screen =
                planar ? pc::planar_pixel(x, y)
                       : a.memory[static_cast<std::size_t>(y) * frame.width + x];
            const std::uint8_t value =
                static_cast<std::uint8_t>((keep ? screen : 0) ^ (flip ? 15 : 0));
            put(frame, x, y, dac[value]);
        }
    }
}

} // namespace

void render_frame(Frame& frame) {
    const pc::Adapter& a = pc::adapter();
    if (a.mode == pc::MODE_TEXT) {
        render_text(frame, a); // the text screen has no graphics pointer
        return;
    }
    const std::array<Rgb, 256> dac = dac_colours(a);
    switch (a.mode) {
    case pc::MODE_PLANAR:
        render_planar(frame, a, dac);
        break;
    case pc::MODE_VGA256:
        render_linear(frame, a, dac, 320, 200);
        break;
    case pc::MODE_PARADISE:
    case pc::MODE_ATI:
        render_linear(frame, a, dac, 640, 400);
        break;
    default:
        resize(frame, 640, 480); // a mode the monitor cannot show: black
        return;
    }
    draw_pointer(frame, a, dac);
}

} // namespace host
