// What render_frame shows for each mode, and the pointer over it.
#include "host/frame.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>

#include "platform/adapter.h"
#include "platform/dac.h"
#include "platform/font8x16.h"
#include "platform/mouse_driver.h"
#include "support/test_host.h"

namespace {

using FrameRgb = std::array<std::uint8_t, 3>;

// Pixels are packed row by row, three bytes each, so (9, 2) in a frame 640 wide starts at byte (2
// * 640 + 9) * 3 = 3867. The point must lie inside the frame.
FrameRgb at(const host::Frame& frame, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * frame.width + x) * 3;
    return {frame.rgb[i], frame.rgb[i + 1], frame.rgb[i + 2]};
}

// Reads the DAC as it stands at the call, so an expected colour holds only while the entries are
// those the frame was rendered with.
FrameRgb dac_colour(int entry) {
    const auto& dac = pc::adapter().dac;
    return {pc::dac_to_8bit(dac[3 * entry]), pc::dac_to_8bit(dac[3 * entry + 1]),
            pc::dac_to_8bit(dac[3 * entry + 2])};
}

// Takes the components as the DAC holds them, 0 to 63, not as the 8-bit values found in a frame.
void set_dac(int entry, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    auto& dac = pc::adapter().dac;
    dac[3 * entry] = r;
    dac[3 * entry + 1] = g;
    dac[3 * entry + 2] = b;
}

// Spreads the value over four planes, bit n going to plane n, with the leftmost pixel of a byte in
// its top bit. For x = 9 that is mask 0x40 in the row's second byte, and value 10 sets it in
// planes 1 and 3. Planes 0 and 2 are cleared, so an earlier value at that pixel does not show
// through.
void set_planar_pixel(int x, int y, std::uint8_t value) {
    const std::size_t offset = static_cast<std::size_t>(y) * pc::PLANAR_ROW_BYTES + x / 8;
    for (int plane = 0; plane < 4; ++plane) {
        std::uint8_t& byte = pc::adapter().memory[plane * pc::PLANE_BYTES + offset];
        const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
        byte = (value >> plane) & 1 ? byte | bit : byte & ~bit;
    }
}

// Function 1 of the mouse interrupt shows the pointer. Tests then read the position back from
// mouse_pointer instead of relying on the x and y passed here.
void show_pointer_at(int x, int y) {
    pc::MouseRegisters show;
    show.ax = 1;
    pc::mouse_interrupt(show);
    pc::mouse_moved_to(x, y);
}

// Each test starts on a fresh machine with an empty frame, so modes, DAC entries and pointer state
// do not carry over from one test to the next.
class RenderFrame : public testing::Test {
  protected:
    void SetUp() override { testing_support::fresh_machine(); }
    host::Frame frame;
};

// The values agree with shifting left by two and repeating the top two bits at the bottom: 32
// gives 128 + 2 = 130, and 63 gives 252 + 3 = 255, so full intensity stays full.
TEST(DacTo8Bit, SpreadsSixBitsOverEight) {
    EXPECT_EQ(pc::dac_to_8bit(0), 0);
    EXPECT_EQ(pc::dac_to_8bit(1), 4);
    EXPECT_EQ(pc::dac_to_8bit(32), 130);
    EXPECT_EQ(pc::dac_to_8bit(42), 0xAA);
    EXPECT_EQ(pc::dac_to_8bit(63), 255);
}

TEST_F(RenderFrame, TextCellsInTheirAttributeColours) {
    auto& text = pc::adapter().text;
    text[0] = {'A', 0x1E};                                            // yellow on blue
    // The last cell of the screen. Attribute 0xC4 has bit 7 set, yet the background expected is
    // colour 4, not 12: the blink bit is no part of the colour.
    text[pc::TEXT_COLUMNS * pc::TEXT_ROWS - 1] = {0xDB, 0xC4 | 0x80}; // red on red, blink bit
    text[pc::TEXT_COLUMNS + 1] = {'g', 0x70};                         // black on grey
    host::render_frame(frame);
    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, 400);
    ASSERT_EQ(frame.rgb.size(), 640u * 400 * 3);

    struct Cell {
        int column, row;
        FrameRgb foreground, background;
    } cells[] = {{0, 0, {0xFF, 0xFF, 0x55}, {0x00, 0x00, 0xAA}},
                 {79, 24, {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0x00}},
                 {1, 1, {0x00, 0x00, 0x00}, {0xAA, 0xAA, 0xAA}},
                 {40, 10, {0xAA, 0xAA, 0xAA}, {0x00, 0x00, 0x00}}}; // a blank cell
    for (const Cell& cell : cells) {
        const std::uint8_t character = text[cell.row * pc::TEXT_COLUMNS + cell.column].character;
        int lit = 0;
        for (int line = 0; line < 16; ++line) {
            for (int dot = 0; dot < 8; ++dot) {
                // A glyph is 16 bytes, one for each line, with the leftmost dot in bit 7.
                const bool on = (pc::FONT_8X16[character * 16 + line] >> (7 - dot)) & 1;
                lit += on;
                EXPECT_EQ(at(frame, cell.column * 8 + dot, cell.row * 16 + line),
                          on ? cell.foreground : cell.background)
                    << cell.column << "," << cell.row << " line " << line << " dot " << dot;
            }
        }
        // Keeps the comparison above from passing on backgrounds alone: a character must light
        // some dot, and only a space may light none.
        EXPECT_EQ(lit > 0, character != ' ');
    }
}

TEST_F(RenderFrame, PlanarPixelsThroughTheDac) {
    pc::adapter().mode = pc::MODE_PLANAR;
    set_dac(10, 63, 32, 1);
    set_dac(15, 1, 2, 3);
    // Column 9 is neither the first nor the last bit of its byte, so a reversed bit order or a
    // shift by one pixel would show up in the neighbours checked below.
    set_planar_pixel(9, 2, 10);
    set_planar_pixel(639, 479, 15);
    host::render_frame(frame);
    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, 480);
    EXPECT_EQ(at(frame, 9, 2), (FrameRgb{255, 130, 4}));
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
        // SetUp runs once for the whole test, not for each case. Without this, bytes of the 320 by
        // 200 case, such as the one at offset 64000, would lie within the larger screens that
        // follow.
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
        // The DAC entry 10, 20, 30 widened to eight bits: 40 + 0, 80 + 1 and 120 + 1.
        EXPECT_EQ(at(frame, 7, 5), (FrameRgb{40, 81, 121}));
        EXPECT_EQ(at(frame, c.width - 1, c.height - 1), (FrameRgb{255, 0, 255}));
        EXPECT_EQ(at(frame, 0, 0), dac_colour(0));
        EXPECT_EQ(at(frame, 8, 5), dac_colour(0));
    }
}

TEST_F(RenderFrame, OtherModesAreBlack) {
    pc::adapter().mode = 0x10;
    // Memory is filled so that a black frame cannot be explained by empty video memory.
    pc::adapter().memory.fill(0xFF);
    host::render_frame(frame);
    EXPECT_EQ(frame.width, 640);
    EXPECT_EQ(frame.height, 480);
    EXPECT_EQ(frame.rgb, std::vector<std::uint8_t>(640 * 480 * 3, 0));
}

// The pointer's masks combine with the pixel value the adapter holds.
TEST_F(RenderFrame, PointerOverPlanarPixels) {
    pc::adapter().mode = pc::MODE_PLANAR;
    // Gives each of the 16 pixel values a colour of its own, so that comparing colours also
    // compares values. Red reaches 60 and green stays between 48 and 63, all within six bits.
    for (int i = 0; i < 16; ++i) {
        set_dac(i, static_cast<std::uint8_t>(i * 4), static_cast<std::uint8_t>(63 - i), 7);
    }
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            // Neighbouring pixels differ, so a pointer drawn over the wrong pixel would combine
            // with the wrong value.
            set_planar_pixel(x, y, static_cast<std::uint8_t>((x + y) % 16));
        }
    }
    show_pointer_at(100, 50);
    const pc::PointerView pointer = pc::mouse_pointer();
    ASSERT_TRUE(pointer.visible);
    host::render_frame(frame);
    const pc::PointerShape& shape = pc::pointer_shape();
    int changed = 0;
    // Goes two pixels beyond the 16 by 16 shape on each side, to show that the pointer leaves the
    // pixels around it alone.
    for (int y = pointer.y - 2; y < pointer.y + 18; ++y) {
        for (int x = pointer.x - 2; x < pointer.x + 18; ++x) {
            int value = (x + y) % 16;
            const int row = y - pointer.y, column = x - pointer.x;
            if (row >= 0 && row < 16 && column >= 0 && column < 16) {
                const int bit = 15 - column;
                // The screen mask keeps or clears the pixel, then the cursor mask flips its low
                // four bits. With value 5, screen and cursor bits 1, 0 leave 5; 0, 0 give 0; 0, 1
                // give 15; and 1, 1 give 5 ^ 15 = 10.
                value = (((shape.screen_mask[row] >> bit) & 1) ? value : 0) ^
                        (((shape.cursor_mask[row] >> bit) & 1) ? 15 : 0);
                changed += value != (x + y) % 16;
            }
            EXPECT_EQ(at(frame, x, y), dac_colour(value)) << x << "," << y;
        }
    }
    EXPECT_GT(changed, 10); // the arrow is there
}

// The loops stop at column 640 and row 400, so only the part of the shape on the screen is
// compared. The flip is still by 15 when pixels are whole bytes: a kept 0x33 becomes 0x3C, its
// high half unchanged.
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
    // Placed over the cell that holds the X, where a pointer drawn by mistake would disturb
    // visible dots.
    show_pointer_at(0, 0);
    host::render_frame(frame);
    EXPECT_EQ(frame.rgb, without.rgb);
}

// The screen pixel by pixel as a monitor shows it, with none of the renderer's tables:
// the reference that frames rendered bit by bit must equal.
host::Frame reference_frame() {
    const pc::Adapter& a = pc::adapter();
    host::Frame frame;
    // Sets the frame's width before it asks for any colour, because value_at uses that width to
    // find a pixel's byte. The colour functions are therefore only good when called from here.
    const auto paint = [&](int width, int height, const std::function<FrameRgb(int, int)>& colour) {
        frame.width = width;
        frame.height = height;
        frame.rgb.clear();
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const FrameRgb c = colour(x, y);
                frame.rgb.insert(frame.rgb.end(), c.begin(), c.end());
            }
        }
    };
    const auto value_at = [&](int x, int y) -> int {
        return a.mode == pc::MODE_PLANAR ? pc::planar_pixel(x, y)
                                         : a.memory[static_cast<std::size_t>(y) * frame.width + x];
    };
    // Applies the masks to the pixel value before the DAC lookup, not to the finished colour.
    // Outside the 16 by 16 shape, or with the pointer hidden, the value passes through unchanged.
    const auto with_pointer = [&](int x, int y) {
        int value = value_at(x, y);
        const pc::PointerView pointer = pc::mouse_pointer();
        const int row = y - pointer.y, column = x - pointer.x;
        if (pointer.visible && row >= 0 && row < 16 && column >= 0 && column < 16) {
            const pc::PointerShape& shape = pc::pointer_shape();
            const int bit = 15 - column;
            value = (((shape.screen_mask[row] >> bit) & 1) ? value : 0) ^
                    (((shape.cursor_mask[row] >> bit) & 1) ? 15 : 0);
        }
        return dac_colour(value);
    };
    switch (a.mode) {
    case pc::MODE_TEXT:
        paint(640, 400, [&](int x, int y) {
            const pc::TextCell cell = a.text[(y / 16) * pc::TEXT_COLUMNS + x / 8];
            const bool on = (pc::FONT_8X16[cell.character * 16 + y % 16] >> (7 - x % 8)) & 1;
            // The foreground takes four bits and the background three, so attribute 0x9E gives 14
            // on 1. The colours come from the fixed EGA table, so DAC entries have no effect on
            // text.
            const int colour = on ? cell.attribute & 0x0F : (cell.attribute >> 4) & 0x07;
            const auto& ega = pc::EGA_COLOURS[colour];
            return FrameRgb{pc::dac_to_8bit(ega[0]), pc::dac_to_8bit(ega[1]),
                            pc::dac_to_8bit(ega[2])};
        });
        break;
    case pc::MODE_PLANAR:
        paint(640, 480, with_pointer);
        break;
    case pc::MODE_VGA256:
        paint(320, 200, with_pointer);
        break;
    case pc::MODE_PARADISE:
    case pc::MODE_ATI:
        paint(640, 400, with_pointer);
        break;
    default:
        paint(640, 480, [](int, int) { return FrameRgb{0, 0, 0}; });
        break;
    }
    return frame;
}

// One frame rendered into again and again while the screen changes: each time it
// shows what a fresh frame and the reference show, and the rows it reports unchanged
// are the ones it had before.
TEST_F(RenderFrame, RenderedAgainAfterEachChangeItShowsTheScreen) {
    auto& a = pc::adapter();
    // The fixed seed gives the same bytes on each run, so a failing step can be repeated. Adding
    // or moving a step that draws random numbers changes the bytes of those after it.
    std::mt19937 random(14);
    const auto any_byte = [&] { return static_cast<std::uint8_t>(random() & 0xFF); };
    // Writes into the range from first up to but not including end. An offset may come up twice or
    // receive the byte it already had, so count is the most bytes that can change.
    const auto scribble = [&](std::size_t first, std::size_t end, int count) {
        for (int i = 0; i < count; ++i) {
            a.memory[first + random() % (end - first)] = any_byte();
        }
    };
    // Stays within the 480 rows of 80 bytes that the screen shows, and writes count bytes to each
    // of the four planes.
    const auto scribble_planes = [&](int count) {
        for (int plane = 0; plane < 4; ++plane) {
            scribble(plane * pc::PLANE_BYTES, plane * pc::PLANE_BYTES + 480 * 80, count);
        }
    };
    const auto move_pointer = [](int x, int y) { pc::mouse_moved_to(x, y); };
    // Function 1 shows the pointer and 2 hides it. The state lasts from step to step: shown during
    // the text steps, it is already there when mode 12h begins.
    const auto pointer_call = [](std::uint16_t function) {
        pc::MouseRegisters call;
        call.ax = function;
        pc::mouse_interrupt(call);
    };
    // Steps run in order on one machine, each changing what the last one left, so their order is
    // part of the test.
    struct Step {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"text screen of random cells",
         [&] {
             for (auto& cell : a.text) {
                 cell = {any_byte(), any_byte()};
             }
         }},
        {"nothing changed", [] {}},
        {"two cells",
         [&] {
             a.text[5] = {'x', 0x4F}, a.text[24 * 80 + 79] = {0xB1, 0x9E};
         }},
        {"the pointer is no part of the text screen", [&] { pointer_call(1), move_pointer(8, 8); }},
        {"mode 12h of random planes",
         [&] {
             a.mode = pc::MODE_PLANAR;
             for (auto& byte : a.memory) {
                 byte = any_byte();
             }
         }},
        {"a few plane bytes", [&] { scribble_planes(3); }},
        {"the pointer moves", [&] { move_pointer(300, 200); }},
        {"the pointer moves a little", [&] { move_pointer(303, 209); }},
        {"nothing changed", [] {}},
        {"the pointer moves to the bottom edge", [&] { move_pointer(633, 474); }},
        {"plane bytes under the pointer",
         [&] { scribble(3 * pc::PLANE_BYTES + 470 * 80, 3 * pc::PLANE_BYTES + 480 * 80, 40); }},
        {"a DAC entry", [&] { a.dac[3 * 9 + 1] = 17; }},
        {"the pointer hidden", [&] { pointer_call(2); }},
        {"the pointer shown at the top", [&] { pointer_call(1), move_pointer(0, 0); }},
        {"mode 5Eh of random bytes",
         [&] {
             a.mode = pc::MODE_PARADISE;
             scribble(0, 640 * 400, 200000);
         }},
        {"a few bytes and the pointer",
         [&] { scribble(0, 640 * 400, 20), move_pointer(100, 390); }},
        {"mode 13h", [&] { a.mode = pc::MODE_VGA256, move_pointer(310, 190); }},
        {"a few bytes", [&] { scribble(0, 320 * 200, 20); }},
        {"a mode the monitor cannot show", [&] { a.mode = 0x10; }},
        {"its memory changes", [&] { scribble(0, pc::VIDEO_MEMORY_BYTES, 1000); }},
        {"mode 12h again", [&] { a.mode = pc::MODE_PLANAR, scribble_planes(5); }},
        {"text again", [&] { a.mode = pc::MODE_TEXT, a.text[1000].character ^= 0x55; }},
    };
    std::vector<std::uint8_t> before;
    for (const Step& step : steps) {
        step.change();
        // Copied before the render overwrites the frame in place; the row check below needs the
        // old pixels.
        before = frame.rgb;
        const bool same_size = before.size() == frame.rgb.size();
        host::render_frame(frame);
        const host::Frame reference = reference_frame();
        ASSERT_EQ(frame.width, reference.width) << step.what;
        ASSERT_EQ(frame.height, reference.height) << step.what;
        EXPECT_TRUE(frame.rgb == reference.rgb) << step.what;
        // A frame with no earlier contents. If it matches the reference where the reused frame
        // does not, the fault lies in updating a frame, not in drawing one.
        host::Frame fresh;
        host::render_frame(fresh);
        EXPECT_TRUE(fresh.rgb == reference.rgb) << step.what << ", fresh";
        ASSERT_LE(0, frame.first_changed);
        ASSERT_LE(frame.end_changed, frame.height);
        if (!same_size || before.size() != frame.rgb.size()) {
            continue;
        }
        const std::size_t row_bytes = static_cast<std::size_t>(frame.width) * 3;
        for (int y = 0; y < frame.height; ++y) {
            // The reported range runs from first_changed up to but not including end_changed. With
            // 50 and 60, rows 0 to 49 and from 60 down must equal the old ones. Rows inside the
            // range may be unchanged too, so a range wider than needed passes.
            if (y < frame.first_changed || y >= frame.end_changed) {
                ASSERT_TRUE(std::equal(before.begin() + y * row_bytes,
                                       before.begin() + (y + 1) * row_bytes,
                                       frame.rgb.begin() + y * row_bytes))
                    << step.what << ": row " << y << " changed but is not reported";
            }
        }
    }
}

} // namespace
