// What render_frame shows for each mode, and the pointer over it.
#include "host/frame.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/adapter.h"
#include "platform/font8x16.h"
#include "platform/mouse_driver.h"
#include "support/test_host.h"

namespace {

using Rgb = std::array<std::uint8_t, 3>;

Rgb at(const host::Frame& frame, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * frame.width + x) * 3;
    return {frame.rgb[i], frame.rgb[i + 1], frame.rgb[i + 2]};
}

Rgb dac_colour(int entry) {
    const auto& dac = pc::adapter().dac;
    return {host::dac_to_8bit(dac[3 * entry]), host::dac_to_8bit(dac[3 * entry + 1]),
            host::dac_to_8bit(dac[3 * entry + 2])};
}

void set_dac(int entry, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    auto& dac = pc::adapter().dac;
    dac[3 * entry] = r;
    dac[3 * entry + 1] = g;
    dac[3 * entry + 2] = b;
}

void set_planar_pixel(int x, int y, std::uint8_t value) {
    const std::size_t offset = static_cast<std::size_t>(y) * pc::PLANAR_ROW_BYTES + x / 8;
    for (int plane = 0; plane < 4; ++plane) {
        std::uint8_t& byte = pc::adapter().memory[plane * pc::PLANE_BYTES + offset];
        const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
        byte = (value >> plane) & 1 ? byte | bit : byte & ~bit;
    }
}

void show_pointer_at(int x, int y) {
    pc::MouseRegisters show;
    show.ax = 1;
    pc::mouse_interrupt(show);
    pc::mouse_moved_to(x, y);
}

class RenderFrame : public testing::Test {
  protected:
    void SetUp() override { testing_support::fresh_machine(); }
    host::Frame frame;
};

TEST(DacTo8Bit, SpreadsSixBitsOverEight) {
    EXPECT_EQ(host::dac_to_8bit(0), 0);
    EXPECT_EQ(host::dac_to_8bit(1), 4);
    EXPECT_EQ(host::dac_to_8bit(32), 130);
    EXPECT_EQ(host::dac_to_8bit(42), 0xAA);
    EXPECT_EQ(host::dac_to_8bit(63), 255);
}

TEST_F(RenderFrame, TextCellsInTheirAttributeColours) {
    auto& text = pc::adapter().text;
    text[0] = {'A', 0x1E};                                            // yellow on blue
    text[pc::TEXT_COLUMNS * pc::TEXT_ROWS - 1] = {0xDB, 0xC4 | 0x80}; // red on red, blink bit
    text[pc::TEXT_COLUMNS + 1] = {'g', 0x70};                         // black on grey
    host::render_frame(frame);
    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, 400);
    ASSERT_EQ(frame.rgb.size(), 640u * 400 * 3);

    struct Cell {
        int column, row;
        Rgb foreground, background;
    } cells[] = {{0, 0, {0xFF, 0xFF, 0x55}, {0x00, 0x00, 0xAA}},
                 {79, 24, {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0x00}},
                 {1, 1, {0x00, 0x00, 0x00}, {0xAA, 0xAA, 0xAA}},
                 {40, 10, {0xAA, 0xAA, 0xAA}, {0x00, 0x00, 0x00}}}; // a blank cell
    for (const Cell& cell : cells) {
        const std::uint8_t character = text[cell.row * pc::TEXT_COLUMNS + cell.column].character;
        int lit = 0;
        for (int line = 0; line < 16; ++line) {
            for (int dot = 0; dot < 8; ++dot) {
                const bool on = (pc::FONT_8X16[character * 16 + line] >> (7 - dot)) & 1;
                lit += on;
                EXPECT_EQ(at(frame, cell.column * 8 + dot, cell.row * 16 + line),
                          on ? cell.foreground : cell.background)
                    << cell.column << "," << cell.row << " line " << line << " dot " << dot;
            }
        }
        EXPECT_EQ(lit > 0, character != ' ');
    }
}

TEST_F(RenderFrame, PlanarPixelsThroughTheDac) {
    pc::adapter().mode = pc::MODE_PLANAR;
    set_dac(10, 63, 32, 1);
    set_dac(15, 1, 2, 3);
    set_planar_pixel(9, 2, 10);
    set_planar_pixel(639, 479, 15);
    host::render_frame(frame);
    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, 480);
    EXPECT_EQ(at(frame, 9, 2), (Rgb{255, 130, 4}));
    EXPECT_EQ(at(frame, 639, 479), dac_colour(15));
    EXPECT_EQ(at(frame, 8, 2), dac_colour(0));
    EXPECT_EQ(at(frame, 10, 2), dac_colour(0));
    EXPECT_EQ(at(frame, 9, 3), dac_colour(0));
}

TEST_F(RenderFrame, ByteModesAtTheirOwnSizes) {
    struct Case {
        std::uint8_t mode;
        int width, height;
    } cases[] = {
        {pc::MODE_VGA256, 320, 200}, {pc::MODE_PARADISE, 640, 400}, {pc::MODE_ATI, 640, 400}};
    for (const Case& c : cases) {
        testing_support::fresh_machine();
        auto& a = pc::adapter();
        a.mode = c.mode;
        set_dac(200, 10, 20, 30);
        set_dac(77, 63, 0, 63);
        a.memory[5 * c.width + 7] = 200;
        a.memory[(c.height - 1) * c.width + c.width - 1] = 77;
        a.memory[c.width * c.height] = 200; // past the screen: not shown
        host::render_frame(frame);
        ASSERT_EQ(frame.width, c.width);
        ASSERT_EQ(frame.height, c.height);
        EXPECT_EQ(at(frame, 7, 5), (Rgb{40, 81, 121}));
        EXPECT_EQ(at(frame, c.width - 1, c.height - 1), (Rgb{255, 0, 255}));
        EXPECT_EQ(at(frame, 0, 0), dac_colour(0));
        EXPECT_EQ(at(frame, 8, 5), dac_colour(0));
    }
}

TEST_F(RenderFrame, OtherModesAreBlack) {
    pc::adapter().mode = 0x10;
    pc::adapter().memory.fill(0xFF);
    host::render_frame(frame);
    EXPECT_EQ(frame.width, 640);
    EXPECT_EQ(frame.height, 480);
    EXPECT_EQ(frame.rgb, std::vector<std::uint8_t>(640 * 480 * 3, 0));
}

// The pointer's masks combine with the pixel value the adapter holds.
TEST_F(RenderFrame, PointerOverPlanarPixels) {
    pc::adapter().mode = pc::MODE_PLANAR;
    for (int i = 0; i < 16; ++i) {
        set_dac(i, static_cast<std::uint8_t>(i * 4), static_cast<std::uint8_t>(63 - i), 7);
    }
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            set_planar_pixel(x, y, static_cast<std::uint8_t>((x + y) % 16));
        }
    }
    show_pointer_at(100, 50);
    const pc::PointerView pointer = pc::mouse_pointer();
    ASSERT_TRUE(pointer.visible);
    host::render_frame(frame);
    const pc::PointerShape& shape = pc::pointer_shape();
    int changed = 0;
    for (int y = pointer.y - 2; y < pointer.y + 18; ++y) {
        for (int x = pointer.x - 2; x < pointer.x + 18; ++x) {
            int value = (x + y) % 16;
            const int row = y - pointer.y, column = x - pointer.x;
            if (row >= 0 && row < 16 && column >= 0 && column < 16) {
                const int bit = 15 - column;
                value = (((shape.screen_mask[row] >> bit) & 1) ? value : 0) ^
                        (((shape.cursor_mask[row] >> bit) & 1) ? 15 : 0);
                changed += value != (x + y) % 16;
            }
            EXPECT_EQ(at(frame, x, y), dac_colour(value)) << x << "," << y;
        }
    }
    EXPECT_GT(changed, 10); // the arrow is there
}

TEST_F(RenderFrame, PointerOverBytePixelsIsClippedAtTheEdge) {
    auto& a = pc::adapter();
    a.mode = pc::MODE_PARADISE;
    for (std::size_t i = 0; i < 640 * 400; ++i) {
        a.memory[i] = 0x33;
    }
    show_pointer_at(630, 395);
    const pc::PointerView pointer = pc::mouse_pointer();
    ASSERT_TRUE(pointer.visible);
    host::render_frame(frame);
    const pc::PointerShape& shape = pc::pointer_shape();
    for (int row = 0; row < 16 && pointer.y + row < 400; ++row) {
        for (int column = 0; column < 16 && pointer.x + column < 640; ++column) {
            const int bit = 15 - column;
            const int value = (((shape.screen_mask[row] >> bit) & 1) ? 0x33 : 0) ^
                              (((shape.cursor_mask[row] >> bit) & 1) ? 15 : 0);
            EXPECT_EQ(at(frame, pointer.x + column, pointer.y + row), dac_colour(value));
        }
    }
}

TEST_F(RenderFrame, TextModeHasNoPointer) {
    pc::adapter().text[0] = {'X', 0x07};
    host::Frame without;
    host::render_frame(without);
    show_pointer_at(0, 0);
    host::render_frame(frame);
    EXPECT_EQ(frame.rgb, without.rgb);
}

} // namespace
