#include "host/frame.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/dac.h"
#include "platform/font8x16.h"
#include "platform/video_bios.h"

namespace host {

namespace {

using Rgb = std::array<std::uint8_t, 3>;

// The 16 colours of the colour text mode, as the attribute's nibbles select them.
constexpr std::array<Rgb, 16> text_colours() {
    std::array<Rgb, 16> colours{};
    for (int i = 0; i < 16; ++i) {
        for (int c = 0; c < 3; ++c) {
            colours[i][c] = pc::dac_to_8bit(pc::EGA_COLOURS[i][c]);
        }
    }
    return colours;
}
constexpr std::array<Rgb, 16> TEXT_COLOURS = text_colours();

constexpr int CELL_WIDTH = pc::FONT_WIDTH;
constexpr int CELL_HEIGHT = pc::FONT_HEIGHT;
constexpr int POINTER_SIZE = 16;

std::uint8_t* pixel(Frame& frame, int x, int y) {
    return &frame.rgb[(static_cast<std::size_t>(y) * frame.width + x) * 3];
}

// The DAC's 256 entries as the monitor shows them.
std::array<Rgb, 256> dac_colours(const pc::Adapter& a) {
    std::array<Rgb, 256> colours;
    for (int i = 0; i < 256; ++i) {
        for (int c = 0; c < 3; ++c) {
            colours[i][c] = pc::dac_to_8bit(a.dac[3 * i + c] & 0x3F);
        }
    }
    return colours;
}

void put(Frame& frame, int x, int y, const Rgb& colour) {
    std::copy(colour.begin(), colour.end(), pixel(frame, x, y));
}

// Two pixels' six bytes in the low bytes of a word, left pixel first.
using PixelPair = std::uint64_t;

PixelPair pixel_pair(const Rgb& left, const Rgb& right) {
    return static_cast<PixelPair>(left[0]) | static_cast<PixelPair>(left[1]) << 8 |
           static_cast<PixelPair>(left[2]) << 16 | static_cast<PixelPair>(right[0]) << 24 |
           static_cast<PixelPair>(right[1]) << 32 | static_cast<PixelPair>(right[2]) << 40;
}

// Eight pixels, four pairs from left to right, as three whole words: a byte at a time
// the colours cost more than everything else in a frame.
static_assert(std::endian::native == std::endian::little, "words are stored low byte first");
void put_eight(std::uint8_t* out, PixelPair p0, PixelPair p1, PixelPair p2, PixelPair p3) {
    const std::uint64_t words[3] = {p0 | p1 << 48, p1 >> 16 | p2 << 32, p2 >> 32 | p3 << 16};
    std::memcpy(out, words, sizeof words);
}

// A row of pixels is made here, then copied into the frame whole: the frame is too
// large for the cache, and word by word its stores cost five times what one copy does.
using RowBuffer = std::array<std::uint8_t, pc::PLANAR_WIDTH * 3>;

void put_row(Frame& frame, int y, const RowBuffer& row) {
    std::memcpy(pixel(frame, 0, y), row.data(), static_cast<std::size_t>(frame.width) * 3);
}

// Text row `row` (16 pixel rows) from its 80 cells.
void render_text_row(Frame& frame, const pc::Adapter& a, int row) {
    // For each cell, the pair for two dots of a glyph line, the left dot in bit 1.
    PixelPair pairs[pc::TEXT_COLUMNS][4];
    const std::uint8_t* glyphs[pc::TEXT_COLUMNS];
    for (int column = 0; column < pc::TEXT_COLUMNS; ++column) {
        const pc::TextCell& cell = a.text[row * pc::TEXT_COLUMNS + column];
        const Rgb& foreground = TEXT_COLOURS[cell.attribute & 0x0F];
        const Rgb& background = TEXT_COLOURS[(cell.attribute >> 4) & 0x07];
        pairs[column][0] = pixel_pair(background, background);
        pairs[column][1] = pixel_pair(background, foreground);
        pairs[column][2] = pixel_pair(foreground, background);
        pairs[column][3] = pixel_pair(foreground, foreground);
        glyphs[column] = &pc::FONT_8X16[cell.character * CELL_HEIGHT];
    }
    RowBuffer out;
    for (int line = 0; line < CELL_HEIGHT; ++line) {
        for (int column = 0; column < pc::TEXT_COLUMNS; ++column) {
            const std::uint8_t dots = glyphs[column][line];
            const PixelPair* cell = pairs[column];
            put_eight(&out[column * 24], cell[dots >> 6], cell[(dots >> 4) & 3],
                      cell[(dots >> 2) & 3], cell[dots & 3]);
        }
        put_row(frame, row * CELL_HEIGHT + line, out);
    }
}

// A plane byte's eight bits as the low bits of eight nibbles, the leftmost pixel (bit
// 7) in the lowest nibble; shifted by the plane's number they OR into pixel values.
constexpr std::array<std::uint32_t, 256> PLANE_NIBBLES = [] {
    std::array<std::uint32_t, 256> nibbles{};
    for (int byte = 0; byte < 256; ++byte) {
        for (int pixel = 0; pixel < 8; ++pixel) {
            nibbles[byte] |= static_cast<std::uint32_t>((byte >> (7 - pixel)) & 1) << (4 * pixel);
        }
    }
    return nibbles;
}();

// The colours of every two neighbouring 16-colour pixels, indexed by the left
// pixel's value plus 16 times the right one's.
using PlanarPairs = std::array<PixelPair, 256>;

PlanarPairs planar_pairs(const std::array<Rgb, 256>& dac) {
    PlanarPairs pairs;
    for (int values = 0; values < 256; ++values) {
        pairs[values] = pixel_pair(dac[values & 0x0F], dac[values >> 4]);
    }
    return pairs;
}

// Mode 12h row y, eight pixels at a time from the four planes: their values as eight
// nibbles, then two pixels at a time through the pair table.
void render_planar_row(Frame& frame, const pc::Adapter& a, const PlanarPairs& pairs, int y) {
    const std::uint8_t* planes = a.memory.data();
    RowBuffer row;
    std::uint8_t* out = row.data();
    const std::size_t start = static_cast<std::size_t>(y) * pc::PLANAR_ROW_BYTES;
    for (std::size_t offset = start; offset < start + pc::PLANAR_ROW_BYTES; ++offset, out += 24) {
        const std::uint32_t values = PLANE_NIBBLES[planes[offset]] |
                                     PLANE_NIBBLES[planes[pc::PLANE_BYTES + offset]] << 1 |
                                     PLANE_NIBBLES[planes[2 * pc::PLANE_BYTES + offset]] << 2 |
                                     PLANE_NIBBLES[planes[3 * pc::PLANE_BYTES + offset]] << 3;
        put_eight(out, pairs[values & 0xFF], pairs[(values >> 8) & 0xFF],
                  pairs[(values >> 16) & 0xFF], pairs[values >> 24]);
    }
    put_row(frame, y, row);
}

// A row of a 256-colour mode: one byte a pixel, rows of width bytes from the start of
// memory.
void render_linear_row(Frame& frame, const pc::Adapter& a, const std::array<Rgb, 256>& dac, int y) {
    const std::uint8_t* in = &a.memory[static_cast<std::size_t>(y) * frame.width];
    RowBuffer row;
    std::uint8_t* out = row.data();
    for (int x = 0; x < frame.width; x += 8, in += 8, out += 24) {
        put_eight(out, pixel_pair(dac[in[0]], dac[in[1]]), pixel_pair(dac[in[2]], dac[in[3]]),
                  pixel_pair(dac[in[4]], dac[in[5]]), pixel_pair(dac[in[6]], dac[in[7]]));
    }
    put_row(frame, y, row);
}

// The arrow combines with the pixel values the adapter holds: the screen mask keeps
// or clears the value, then the cursor mask flips it with 15.
void draw_pointer(Frame& frame, const pc::Adapter& a, const std::array<Rgb, 256>& dac,
                  const pc::PointerView& view) {
    if (!view.visible) {
        return;
    }
    const pc::PointerShape& shape = pc::pointer_shape();
    const bool planar = a.mode == pc::MODE_PLANAR;
    for (int row = 0; row < POINTER_SIZE; ++row) {
        const int y = view.y + row;
        if (y < 0 || y >= frame.height) {
            continue;
        }
        for (int column = 0; column < POINTER_SIZE; ++column) {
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

bool covers(const pc::PointerView& pointer, int top, int bottom) {
    return pointer.visible && pointer.y < bottom && pointer.y + POINTER_SIZE > top;
}

// Whether the memory that pixel rows top to bottom - 1 show differs from what the
// frame shows (and if so, takes it as shown).
bool take_changed_memory(std::vector<std::uint8_t>& shown, const pc::Adapter& a, int width, int top,
                         int bottom) {
    const auto take = [&](std::size_t start, std::size_t bytes) {
        if (std::memcmp(&shown[start], &a.memory[start], bytes) == 0) {
            return false;
        }
        std::memcpy(&shown[start], &a.memory[start], bytes);
        return true;
    };
    if (a.mode == pc::MODE_PLANAR) {
        bool changed = false;
        for (std::size_t plane = 0; plane < 4; ++plane) {
            changed |= take(plane * pc::PLANE_BYTES + std::size_t(top) * pc::PLANAR_ROW_BYTES,
                            std::size_t(bottom - top) * pc::PLANAR_ROW_BYTES);
        }
        return changed;
    }
    return take(std::size_t(top) * width, std::size_t(bottom - top) * width);
}

bool take_changed_text(FrameSource& source, const pc::Adapter& a, int row) {
    const auto begin = a.text.begin() + row * pc::TEXT_COLUMNS;
    const auto shown = source.text.begin() + row * pc::TEXT_COLUMNS;
    const auto same = [](const pc::TextCell& x, const pc::TextCell& y) {
        return x.character == y.character && x.attribute == y.attribute;
    };
    if (std::equal(begin, begin + pc::TEXT_COLUMNS, shown, same)) {
        return false;
    }
    std::copy(begin, begin + pc::TEXT_COLUMNS, shown);
    return true;
}

struct Layout {
    int width, height;
    int band; // pixel rows drawn together: a text row, or one pixel row
};

Layout layout_of(std::uint8_t mode) {
    const pc::VideoMode* known = pc::video_mode(mode);
    if (known == nullptr) { // the black of a mode the monitor cannot show
        return {pc::PLANAR_WIDTH, pc::PLANAR_HEIGHT, 1};
    }
    if (known->kind == pc::ModeKind::text) {
        return {known->width * CELL_WIDTH, known->height * CELL_HEIGHT, CELL_HEIGHT};
    }
    return {known->width, known->height, 1};
}

} // namespace

void render_frame(Frame& frame) {
    const pc::Adapter& a = pc::adapter();
    FrameSource& source = frame.source;
    const Layout layout = layout_of(a.mode);
    const bool text = a.mode == pc::MODE_TEXT; // the text screen has no graphics pointer
    const bool anew = !source.valid || source.mode != a.mode || (!text && source.dac != a.dac);
    if (anew) {
        frame.width = layout.width;
        frame.height = layout.height;
        frame.rgb.resize(static_cast<std::size_t>(frame.width) * frame.height * 3);
        source.memory.assign(a.memory.begin(), a.memory.end());
        source.text = a.text;
        source.valid = true;
        source.mode = a.mode;
        source.dac = a.dac;
    }
    const pc::PointerView pointer = text ? pc::PointerView{} : pc::mouse_pointer();
    const pc::PointerView old_pointer = source.pointer;
    source.pointer = pointer;
    frame.first_changed = frame.height;
    frame.end_changed = 0;
    if (pc::video_mode(a.mode) == nullptr) {
        if (anew) {
            std::fill(frame.rgb.begin(), frame.rgb.end(), 0);
            frame.first_changed = 0;
            frame.end_changed = frame.height;
        }
        return;
    }

    const std::array<Rgb, 256> dac = dac_colours(a);
    const PlanarPairs pairs = a.mode == pc::MODE_PLANAR ? planar_pairs(dac) : PlanarPairs{};
    for (int top = 0; top < frame.height; top += layout.band) {
        const int bottom = top + layout.band;
        const bool changed = text ? take_changed_text(source, a, top / CELL_HEIGHT)
                                  : take_changed_memory(source.memory, a, frame.width, top, bottom);
        if (!anew && !changed && !covers(old_pointer, top, bottom) &&
            !covers(pointer, top, bottom)) {
            continue;
        }
        if (text) {
            render_text_row(frame, a, top / CELL_HEIGHT);
        } else if (a.mode == pc::MODE_PLANAR) {
            render_planar_row(frame, a, pairs, top);
        } else {
            render_linear_row(frame, a, dac, top);
        }
        frame.first_changed = std::min(frame.first_changed, top);
        frame.end_changed = bottom;
    }
    draw_pointer(frame, a, dac, pointer);
}

} // namespace host
