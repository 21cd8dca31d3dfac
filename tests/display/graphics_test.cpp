/*
 * Checks the drawing and text layer pixel by pixel on a 640x480 screen of 16 colours in four
 * planes. The fixture gives each test a fresh machine in the planar mode with the layer's state
 * reset. A typical test paints a pattern, takes a snapshot, draws, and compares the whole screen
 * with the snapshot, using a predicate for the pixels that may differ, so that stray pixels fail
 * as well as missing ones. Colour, drawing position and text position live in the layer between
 * calls, and several tests read them back through what the setters return.
 */
#include "display/graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/adapter.h"
#include "platform/video_bios.h"
#include "support/test_host.h"

namespace {

constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;

using Screen = std::vector<std::uint8_t>; // pixel values, row after row
using Covered = std::function<bool(int x, int y)>;

Screen snapshot() {
    Screen screen(WIDTH * HEIGHT);
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            // One byte for each pixel, at y * 640 + x; the comparisons below index their snapshots
            // the same way.
            screen[y * WIDTH + x] = pc::planar_pixel(x, y);
        }
    }
    return screen;
}

// Fills the planes with a reproducible pattern of all 16 colours, so that a wrong
// bit in any plane shows.
void paint_pattern(std::uint32_t seed) {
    for (int plane = 0; plane < 4; ++plane) {
        std::uint8_t* memory = pc::vga_plane(plane);
        for (int i = 0; i < HEIGHT * pc::PLANAR_ROW_BYTES; ++i) {
            // The arithmetic wraps at 32 bits, so a seed gives the same pattern on every run. The
            // top byte is taken because the low bits of such a generator repeat after a short
            // period. The seed runs on from plane to plane, so the planes differ.
            seed = seed * 1664525u + 1013904223u;
            memory[i] = static_cast<std::uint8_t>(seed >> 24);
        }
    }
    // The bytes went straight into plane memory, past the drawing functions, so the change has to
    // be announced separately.
    pc::planes_changed();
}

// The screen equals before, except where covered says a pixel takes colour.
::testing::AssertionResult screen_is(const Screen& before, const Covered& covered, int colour) {
    Screen after = snapshot();
    int wrong = 0;
    std::string first;
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            int expected = covered(x, y) ? colour : before[y * WIDTH + x];
            int actual = after[y * WIDTH + x];
            // The count goes up for each wrong pixel, but only the first is described, which keeps
            // the message short when a whole area is off.
            if (actual != expected && wrong++ == 0) {
                first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                        std::to_string(actual) + ", expected " + std::to_string(expected);
            }
        }
    }
    if (wrong == 0) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << wrong << " pixels wrong, first " << first;
}

std::int16_t current_colour() {
    // set_colour() returns the colour it replaces, so the current one is read by swapping in 0 and
    // is then put back.
    std::int16_t colour = set_colour(0);
    set_colour(colour);
    return colour;
}

// Tests that do not paint a pattern rely on the screen being colour 0 after this set-up: the first
// set_pixel() of a test, for example, is expected to return 0.
class GraphicsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::fresh_machine();
        pc::bios_set_mode(pc::MODE_PLANAR);
        reset_graphics_state();
    }
};

// ---- colours and layer state ----

TEST_F(GraphicsTest, ModeSetStateIsCentreFirstCellAndColour15) {
    // Each value is first moved away from its default, or a reset that did nothing would pass.
    set_colour(3);
    move_to(7, 9);
    set_text_position(12, 40);
    reset_graphics_state();
    // move_to() returns the position it leaves, so this call reads what the reset set: the centre,
    // 640 / 2 and 480 / 2.
    GraphicsPoint position = move_to(0, 0);
    EXPECT_EQ(position.x, 320);
    EXPECT_EQ(position.y, 240);
    EXPECT_EQ(text_position().row, 1);
    EXPECT_EQ(text_position().column, 1);
    EXPECT_EQ(current_colour(), 15);
}

TEST_F(GraphicsTest, SetColourReturnsThePreviousAndCountsAbove15As15) {
    struct Case {
        std::int16_t given;
        std::int16_t kept;
    };
    // 16 and 200 tell a limit from a mask: 16 & 15 would be 0 and 200 & 15 would be 8, yet both
    // must become 15. A negative colour also ends at 15, not at 0.
    const Case cases[] = {{0, 0}, {9, 9}, {15, 15}, {16, 15}, {200, 15}, {0x1F, 15}, {-1, 15}};
    for (const Case& c : cases) {
        set_colour(4);
        EXPECT_EQ(set_colour(c.given), 4) << c.given;
        EXPECT_EQ(current_colour(), c.kept) << c.given;
    }
}

// ---- rectangles ----

struct RectangleCase {
    const char* name;
    // FILL or BORDER; the table also passes 1 and 4, which must leave the screen alone.
    std::int16_t control;
    std::int16_t x1, y1, x2, y2;
    // The pixels that must take the colour, stated with sorted corners inside the screen even
    // where the corners given are reversed or outside it.
    Covered covered;
};

TEST_F(GraphicsTest, RectanglesCoverExactlyTheirPixels) {
    // With the left edge beyond the right one, as in box(1, 1, 0, 0), no pixel satisfies this; the
    // table uses that for cases that draw nothing.
    auto box = [](int l, int t, int r, int b) {
        return [=](int x, int y) { return x >= l && x <= r && y >= t && y <= b; };
    };
    auto frame = [](int l, int t, int r, int b) {
        return [=](int x, int y) {
            bool in = x >= l && x <= r && y >= t && y <= b;
            return in && (x == l || x == r || y == t || y == b);
        };
    };
    // The horizontal edges are chosen around the 8 pixels that share a byte: 17 to 22 lies inside
    // the byte of 16 to 23, while 3 to 613 starts and ends partway through one. A border clipped
    // at the right and below loses those two sides, since they lie at x 700 and y 500; no line
    // appears along the screen's edge instead.
    const RectangleCase cases[] = {
        {"fill whole screen", FILL, 0, 0, 639, 479, box(0, 0, 639, 479)},
        {"border whole screen", BORDER, 0, 0, 639, 479, frame(0, 0, 639, 479)},
        {"title border", BORDER, 0, 0, 639, 28, frame(0, 0, 639, 28)},
        {"fill one pixel wide", FILL, 100, 10, 100, 50, box(100, 10, 100, 50)},
        {"border one pixel wide", BORDER, 613, 400, 613, 300, box(613, 300, 613, 400)},
        {"fill one byte inside", FILL, 17, 5, 22, 6, box(17, 5, 22, 6)},
        {"fill reversed corners odd edges", FILL, 613, 300, 3, 7, box(3, 7, 613, 300)},
        {"border reversed corners", BORDER, 261, 259, 1, 30, frame(1, 30, 261, 259)},
        {"fill clipped on all sides", FILL, -20, -5, 700, 900, box(0, 0, 639, 479)},
        {"border clipped right and below", BORDER, 600, 400, 700, 500,
         [](int x, int y) { return (y == 400 && x >= 600) || (x == 600 && y >= 400); }},
        {"fill wholly off screen", FILL, 650, 10, 700, 20, box(1, 1, 0, 0)},
        {"control 1 draws nothing", 1, 0, 0, 639, 479, box(1, 1, 0, 0)},
        {"control 4 draws nothing", 4, 0, 0, 639, 479, box(1, 1, 0, 0)},
    };
    std::uint32_t seed = 1;
    for (const RectangleCase& c : cases) {
        paint_pattern(seed++);
        Screen before = snapshot();
        // Colour 9 has bits 0 and 3 set and bits 1 and 2 clear, so over the pattern the drawing
        // must clear planes as well as set them.
        set_colour(9);
        draw_rectangle(c.control, c.x1, c.y1, c.x2, c.y2);
        EXPECT_TRUE(screen_is(before, c.covered, 9)) << c.name;
    }
}

// ---- lines and pixels ----

struct LineCase {
    const char* name;
    std::int16_t x0, y0, x1, y1;
    int pixels; // drawn on the screen
};

TEST_F(GraphicsTest, LinesDrawBothEndsAndEndAtTheirTarget) {
    // A line has one pixel for each step along its longer axis and one more: 255 to 615 gives 361,
    // and the steep line, 7 to 50 in y, gives 44. Only pixels on the screen count, so 630 to 650
    // leaves 630 to 639, which is 10.
    const LineCase cases[] = {
        {"information panel rule", 255, 265, 615, 265, 361},
        {"separator", 265, 456, 265, 479, 24},
        {"right to left", 615, 0, 600, 0, 16},
        {"diagonal", 0, 0, 10, 10, 11},
        {"steep", 3, 7, 20, 50, 44},
        {"shallow upwards", 10, 100, 200, 40, 191},
        {"single point", 5, 5, 5, 5, 1},
        {"running off the right", 630, 10, 650, 10, 10},
        {"starting above the screen", 40, -10, 40, 9, 10},
    };
    for (const LineCase& c : cases) {
        // Cleared for each case, so that the pixels of colour 14 counted below belong to this line
        // alone.
        clear_screen(1);
        set_colour(14);
        move_to(c.x0, c.y0);
        line_to(c.x1, c.y1);
        Screen after = snapshot();
        int drawn = 0;
        for (std::uint8_t pixel : after) {
            drawn += pixel == 14;
        }
        EXPECT_EQ(drawn, c.pixels) << c.name;
        auto pixel_at = [&](int x, int y) {
            bool on = x >= 0 && x < WIDTH && y >= 0 && y < HEIGHT;
            // An end off the screen has no pixel to read; answering 14 lets the checks of both
            // ends serve every case.
            return on ? after[y * WIDTH + x] : 14;
        };
        EXPECT_EQ(pixel_at(c.x0, c.y0), 14) << c.name;
        EXPECT_EQ(pixel_at(c.x1, c.y1), 14) << c.name;
        // The position left by line_to() is the target as given, even off the screen: 650, 10 for
        // the line that runs off the right.
        GraphicsPoint end = move_to(0, 0);
        EXPECT_EQ(end.x, c.x1) << c.name;
        EXPECT_EQ(end.y, c.y1) << c.name;
    }
}

TEST_F(GraphicsTest, SteepLineHasOnePixelInEveryRow) {
    set_colour(2);
    move_to(3, 7);
    line_to(20, 50);
    // The line crosses 44 rows but only 18 columns, so y is the longer axis: a row with no pixel
    // would be a gap, and one with two a step too many.
    for (int y = 7; y <= 50; ++y) {
        int in_row = 0;
        for (int x = 0; x < WIDTH; ++x) {
            in_row += pc::planar_pixel(x, y) == 2;
        }
        EXPECT_EQ(in_row, 1) << y;
    }
}

TEST_F(GraphicsTest, SetPixelReturnsThePreviousValue) {
    set_colour(11);
    EXPECT_EQ(set_pixel(17, 3), 0);
    set_colour(6);
    EXPECT_EQ(set_pixel(17, 3), 11);
    EXPECT_EQ(pc::planar_pixel(17, 3), 6);
    // Pixels 16 to 23 share a byte, so both neighbours would suffer from a write that did not mask
    // out the other bits.
    EXPECT_EQ(pc::planar_pixel(16, 3), 0);
    EXPECT_EQ(pc::planar_pixel(18, 3), 0);
}

TEST_F(GraphicsTest, SetPixelOffTheScreenDrawsNothing) {
    // One step beyond each edge, then the extremes of a 16-bit coordinate, where careless offset
    // arithmetic would overflow.
    const GraphicsPoint off[] = {{-1, 0}, {640, 0}, {0, 480}, {0, -1}, {-32768, 32767}};
    paint_pattern(7);
    Screen before = snapshot();
    std::uint64_t generation = pc::adapter().generation;
    set_colour(5);
    for (GraphicsPoint p : off) {
        EXPECT_EQ(set_pixel(p.x, p.y), -1) << p.x << ", " << p.y;
    }
    EXPECT_TRUE(snapshot() == before);
    // Nothing was drawn, so the generation must stand still too; the next test asks for the
    // opposite after a pixel on the screen.
    EXPECT_EQ(pc::adapter().generation, generation);
}

TEST_F(GraphicsTest, DrawingTellsTheHostsToRedraw) {
    std::uint64_t generation = pc::adapter().generation;
    set_pixel(1, 1);
    EXPECT_GT(pc::adapter().generation, generation);
}

// ---- 16-colour bitmaps ----

struct Bitmap {
    std::vector<std::vector<std::uint8_t>> rows;
    // Pointers into the vectors of rows, in the form draw_bitmap16() takes. They hold as long as
    // rows is neither resized nor reassigned, and the Bitmap must outlive the use of image().
    std::vector<std::uint8_t*> table;

    explicit Bitmap(std::vector<std::vector<std::uint8_t>> content) : rows(std::move(content)) {
        for (auto& row : rows) {
            table.push_back(row.data());
        }
    }
    RowImage image() { return table.data(); }
};

TEST_F(GraphicsTest, BitmapDrawsRowsLeftToRightAndLeavesTheLastColour) {
    Bitmap bitmap({{1, 2, 3, 0x1F}, {4, 5, 6, 7}, {8, 9, 200, 10}});
    // The row comes before the column, unlike in set_pixel(): 30 is y and 251 is x, followed by 3
    // rows of 4 columns.
    draw_bitmap16(bitmap.image(), 30, 251, 3, 4);
    // Values above 15 are drawn as 15. The 200 shows that they are limited and not masked, since
    // 200 & 15 would be 8.
    const std::uint8_t expected[3][4] = {{1, 2, 3, 15}, {4, 5, 6, 7}, {8, 9, 15, 10}};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(pc::planar_pixel(251 + j, 30 + i), expected[i][j]) << i << ", " << j;
        }
    }
    EXPECT_EQ(pc::planar_pixel(250, 30), 0);
    EXPECT_EQ(pc::planar_pixel(255, 30), 0);
    // Drawing changes the current colour: it stays at the value of the last pixel, 10.
    EXPECT_EQ(current_colour(), 10);
}

TEST_F(GraphicsTest, BitmapDrawsOnlyTheAskedCornerAndClipsLikePixels) {
    Bitmap bitmap({{3, 3, 3}, {3, 3, 3}});
    // Two rows and two columns end exactly at pixel 639, 479. The bitmap's third column was not
    // asked for and must not appear anywhere.
    draw_bitmap16(bitmap.image(), 478, 638, 2, 2);
    draw_bitmap16(bitmap.image(), 10, 10, 1, 2);
    EXPECT_TRUE(screen_is(
        Screen(WIDTH * HEIGHT, 0),
        [](int x, int y) { return (x >= 638 && y >= 478) || (y == 10 && (x == 10 || x == 11)); },
        3));
}

TEST_F(GraphicsTest, BitmapWithNoRowsOrColumnsDrawsNothingAndKeepsTheColour) {
    struct Case {
        std::int16_t rows;
        std::int16_t columns;
    };
    // A count of zero or less in either direction means no pixels, and with no last pixel the
    // colour set before must survive.
    const Case cases[] = {{0, 2}, {2, 0}, {-3, 2}, {2, -1}, {0, 0}};
    Bitmap bitmap({{9, 9}, {9, 9}});
    for (const Case& c : cases) {
        set_colour(6);
        draw_bitmap16(bitmap.image(), 0, 0, c.rows, c.columns);
        EXPECT_EQ(current_colour(), 6) << c.rows << " x " << c.columns;
    }
    EXPECT_TRUE(snapshot() == Screen(WIDTH * HEIGHT, 0));
}

// ---- text ----

// The cell (row, column) shows the glyph of character in colour on colour 0.
::testing::AssertionResult cell_shows(int row, int column, std::uint8_t character, int colour) {
    // A glyph is 16 bytes, one for each line from the top, with the leftmost pixel in the highest
    // bit.
    const std::uint8_t* glyph = pc::bios_font_8x16() + character * 16;
    for (int line = 0; line < 16; ++line) {
        for (int bit = 0; bit < 8; ++bit) {
            // Cells are counted from 1 and are 8 pixels wide and 16 high: cell (18, 2) starts at x
            // 8, y 272.
            int x = 8 * (column - 1) + bit;
            int y = 16 * (row - 1) + line;
            // Pixels outside the glyph's strokes are checked as well, so text must paint its
            // background and not let the old picture show through.
            int expected = (glyph[line] & (0x80 >> bit)) ? colour : 0;
            if (pc::planar_pixel(x, y) != expected) {
                return ::testing::AssertionFailure()
                       << "cell (" << row << ", " << column << ") pixel (" << x << ", " << y
                       << ") is " << int(pc::planar_pixel(x, y)) << ", expected " << expected;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Inside the cells of row and column (counted from 1).
Covered cells(int first_row, int first_column, int last_row, int last_column) {
    return [=](int x, int y) {
        // The reverse of the sum in cell_shows(): pixel (15, 287) is the last one of row 18,
        // column 2.
        int row = y / 16 + 1;
        int column = x / 8 + 1;
        return row >= first_row && row <= last_row && column >= first_column &&
               column <= last_column;
    };
}

// The screen equals before outside the given cells.
::testing::AssertionResult unchanged_outside(const Screen& before, const Covered& inside) {
    // Pixels inside the cells are not looked at, so the tests pair this with cell_shows().
    Screen after = snapshot();
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            if (!inside(x, y) && after[y * WIDTH + x] != before[y * WIDTH + x]) {
                return ::testing::AssertionFailure() << "(" << x << ", " << y << ") changed";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

TEST_F(GraphicsTest, TextWritesCellsAndANewlineOnlyMovesThePosition) {
    paint_pattern(3);
    Screen before = snapshot();
    set_text_colour(6);
    set_text_position(18, 2);
    output_text("AB\n");
    EXPECT_TRUE(cell_shows(18, 2, 'A', 6));
    EXPECT_TRUE(cell_shows(18, 3, 'B', 6));
    // Cell (18, 4), where the text stood when the newline came, is among the unchanged ones: a
    // newline draws no glyph and clears nothing.
    EXPECT_TRUE(unchanged_outside(before, cells(18, 2, 18, 3)));
    EXPECT_EQ(text_position().row, 19);
    EXPECT_EQ(text_position().column, 1);
}

TEST_F(GraphicsTest, CarriageReturnGoesBackToColumn1OfTheSameRow) {
    set_text_colour(15);
    set_text_position(3, 5);
    output_text("AB\rC");
    // The return erases nothing: A and B were written in columns 5 and 6, and C then goes into
    // column 1.
    EXPECT_TRUE(cell_shows(3, 1, 'C', 15));
    EXPECT_TRUE(cell_shows(3, 6, 'B', 15));
    EXPECT_EQ(text_position().row, 3);
    EXPECT_EQ(text_position().column, 2);
}

TEST_F(GraphicsTest, TextPastColumn80GoesOnAtColumn1OfTheNextRow) {
    set_text_colour(12);
    set_text_position(5, 79);
    output_text("XYZ");
    EXPECT_TRUE(cell_shows(5, 79, 'X', 12));
    EXPECT_TRUE(cell_shows(5, 80, 'Y', 12));
    EXPECT_TRUE(cell_shows(6, 1, 'Z', 12));
    EXPECT_EQ(text_position().row, 6);
    EXPECT_EQ(text_position().column, 2);
}

TEST_F(GraphicsTest, TextColourAbove15Writes15) {
    // 99 & 15 would be 3, so a mask in place of a limit would show the wrong colour.
    set_text_colour(99);
    set_text_position(1, 1);
    output_text("M");
    EXPECT_TRUE(cell_shows(1, 1, 'M', 15));
}

// Every pixel moved up by one row of cells; the bottom row of cells is colour 0.
::testing::AssertionResult scrolled_once(const Screen& before) {
    Screen after = snapshot();
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            int expected = y < HEIGHT - 16 ? before[(y + 16) * WIDTH + x] : 0;
            if (after[y * WIDTH + x] != expected) {
                return ::testing::AssertionFailure()
                       << "(" << x << ", " << y << ") is " << int(after[y * WIDTH + x])
                       << ", expected " << expected;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

TEST_F(GraphicsTest, NewlineOnRow30ScrollsTheWholeScreenUp) {
    paint_pattern(5);
    Screen before = snapshot();
    set_text_position(30, 7);
    output_text("\n");
    EXPECT_TRUE(scrolled_once(before));
    EXPECT_EQ(text_position().row, 30);
    EXPECT_EQ(text_position().column, 1);
}

TEST_F(GraphicsTest, WrapOnRow30ScrollsAfterTheLastCell) {
    set_text_colour(10);
    set_text_position(30, 80);
    output_text("Q");
    // The screen was blank, so scrolling moves nothing but the Q itself.
    Screen expected_before(WIDTH * HEIGHT, 0);
    // The scroll comes as soon as the last cell is filled, without waiting for another character,
    // so Q is found one row higher.
    EXPECT_TRUE(cell_shows(29, 80, 'Q', 10));
    EXPECT_TRUE(unchanged_outside(expected_before, cells(29, 80, 29, 80)));
    EXPECT_EQ(text_position().row, 30);
    EXPECT_EQ(text_position().column, 1);
}

TEST_F(GraphicsTest, TextPositionIsBroughtIntoTheGrid) {
    struct Case {
        std::int16_t row, column, kept_row, kept_column;
    };
    // Row and column are limited separately, to 1 to 30 and 1 to 80: a row of -5 becomes 1 and
    // leaves column 40 as it is.
    const Case cases[] = {{35, 90, 30, 80}, {0, 0, 1, 1},     {-5, 40, 1, 40},
                          {12, 81, 12, 80}, {30, 80, 30, 80}, {-32768, 32767, 1, 80}};
    for (const Case& c : cases) {
        set_text_position(c.row, c.column);
        EXPECT_EQ(text_position().row, c.kept_row) << c.row << ", " << c.column;
        EXPECT_EQ(text_position().column, c.kept_column) << c.row << ", " << c.column;
    }
}

// ---- screen blocks ----

TEST_F(GraphicsTest, ImageSizeHoldsFourPlanesOfEveryRow) {
    struct Case {
        std::int16_t x1, y1, x2, y2;
        std::int32_t bytes;
    };
    // Four bytes of header, then four planes of whole bytes for each row. Columns 1 to 261 are 261
    // pixels, so 33 bytes, and 33 * 4 * 230 + 4 is 30364. The order of the corners makes no
    // difference.
    const Case cases[] = {
        {1, 30, 261, 259, 30364}, {250, 1, 380, 30, 2044}, {1, 456, 601, 479, 7300},
        {261, 259, 1, 30, 30364}, {5, 5, 5, 5, 8},         {0, 0, 639, 479, 153604},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(image_size(c.x1, c.y1, c.x2, c.y2), c.bytes)
            << c.x1 << ", " << c.y1 << " - " << c.x2 << ", " << c.y2;
    }
}

struct BlockCase {
    const char* name;
    std::int16_t x1, y1, x2, y2; // saved
    std::int16_t x, y;           // restored
};

TEST_F(GraphicsTest, RestoredBlockGivesBackExactlyTheSavedPixels) {
    // Most cases save at one bit offset within a byte and restore at another, so the rows must be
    // shifted. In "within one byte" pixels 9 to 14 come from a single byte, but restored at 3 they
    // reach to 8 and so into a second one.
    const BlockCase cases[] = {
        {"map to another odd place", 1, 30, 261, 259, 250, 201},
        {"title strip shifted by 3", 250, 1, 380, 30, 253, 300},
        {"bottom strip to the top left", 1, 456, 601, 479, 0, 0},
        {"aligned to unaligned", 8, 8, 23, 9, 101, 77},
        {"unaligned to aligned", 13, 40, 29, 60, 16, 0},
        {"one column at the right edge", 639, 0, 639, 479, 0, 0},
        {"one pixel", 7, 7, 7, 7, 638, 479},
        {"within one byte", 9, 2, 14, 5, 3, 100},
        {"whole screen in place", 0, 0, 639, 479, 0, 0},
    };
    std::uint32_t seed = 11;
    for (const BlockCase& c : cases) {
        paint_pattern(seed++);
        Screen source = snapshot();
        std::vector<std::uint8_t> block(image_size(c.x1, c.y1, c.x2, c.y2));
        save_block(c.x1, c.y1, c.x2, c.y2, block.data());
        int left = std::min(c.x1, c.x2);
        int top = std::min(c.y1, c.y2);
        int width = std::abs(c.x2 - c.x1) + 1;
        int height = std::abs(c.y2 - c.y1) + 1;
        // The block starts with its width and height in pixels, 16 bits each, low byte first: a
        // width of 261 is stored as 5, 1.
        EXPECT_EQ(block[0] | block[1] << 8, width) << c.name;
        EXPECT_EQ(block[2] | block[3] << 8, height) << c.name;

        // A second, different pattern, so that pixels left over from the source cannot pass for
        // restored ones.
        paint_pattern(seed++);
        Screen before = snapshot();
        restore_block(c.x, c.y, block.data(), PSET);
        Screen after = snapshot();
        int wrong = 0;
        for (int y = 0; y < HEIGHT; ++y) {
            for (int x = 0; x < WIDTH; ++x) {
                bool inside = x >= c.x && x < c.x + width && y >= c.y && y < c.y + height;
                // Leads a screen pixel back to where it was saved: in the first case (250, 201)
                // must show what was at (1, 30).
                int expected = inside ? source[(y - c.y + top) * WIDTH + (x - c.x + left)]
                                      : before[y * WIDTH + x];
                wrong += after[y * WIDTH + x] != expected;
            }
        }
        EXPECT_EQ(wrong, 0) << c.name;
    }
}

TEST_F(GraphicsTest, BlockRestoredInPlaceUndoesDrawingOverIt) {
    paint_pattern(21);
    Screen before = snapshot();
    std::vector<std::uint8_t> block(image_size(1, 30, 261, 259));
    save_block(1, 30, 261, 259, block.data());
    set_colour(4);
    // One pixel larger than the saved block on each side, so the restore must leave a ring of
    // colour 4. The border in colour 14 lies inside the block and must vanish altogether.
    draw_rectangle(FILL, 0, 29, 262, 260);
    set_colour(14);
    draw_rectangle(BORDER, 1, 30, 261, 259);
    restore_block(1, 30, block.data(), PSET);
    auto ring = [](int x, int y) {
        bool in_fill = x >= 0 && x <= 262 && y >= 29 && y <= 260;
        bool in_block = x >= 1 && x <= 261 && y >= 30 && y <= 259;
        return in_fill && !in_block;
    };
    EXPECT_TRUE(screen_is(before, ring, 4));
}

TEST_F(GraphicsTest, SaveWithACornerOffTheScreenSavesNothing) {
    struct Corners {
        std::int16_t x1, y1, x2, y2;
    };
    const Corners cases[] = {{-1, 0, 10, 10}, {0, 0, 640, 10}, {5, 480, 6, 6}, {5, 5, 6, -2}};
    paint_pattern(8);
    for (const Corners& c : cases) {
        // The filler shows any write: not even the header of width and height may be stored when a
        // corner is off the screen.
        std::vector<std::uint8_t> block(image_size(c.x1, c.y1, c.x2, c.y2), 0xA5);
        save_block(c.x1, c.y1, c.x2, c.y2, block.data());
        EXPECT_EQ(block, std::vector<std::uint8_t>(block.size(), 0xA5))
            << c.x1 << ", " << c.y1 << " - " << c.x2 << ", " << c.y2;
    }
}

TEST_F(GraphicsTest, BlockThatWouldNotFitOrOtherActionsDrawNothing) {
    struct Placement {
        std::int16_t x, y, action;
    };
    paint_pattern(9);
    std::vector<std::uint8_t> block(image_size(1, 30, 261, 259));
    save_block(1, 30, 261, 259, block.data());
    // The block is 261 by 230 pixels. At x 380 it would need 641 columns and at y 251 it would
    // need 481 rows, so it is refused whole and not clipped. The last two cases fit, but their
    // action is not PSET.
    const Placement cases[] = {{380, 30, PSET}, {1, 251, PSET}, {-1, 30, PSET},
                               {1, -1, PSET},   {1, 30, 1},     {1, 30, 4}};
    paint_pattern(10);
    Screen before = snapshot();
    for (const Placement& c : cases) {
        restore_block(c.x, c.y, block.data(), c.action);
        EXPECT_TRUE(snapshot() == before) << c.x << ", " << c.y << " action " << c.action;
    }
    restore_block(379, 250, block.data(), PSET); // the last place where it fits
    // Shows that the block held a picture all along, so the refusals above were not simply an
    // empty block drawn.
    EXPECT_TRUE(snapshot() != before);
}

// ---- clearing ----

TEST_F(GraphicsTest, ClearScreenMakesEveryPixel0AndKeepsPositionsAndColours) {
    paint_pattern(4);
    set_colour(5);
    set_text_colour(7);
    move_to(10, 20);
    set_text_position(4, 6);
    clear_screen(1);
    EXPECT_TRUE(snapshot() == Screen(WIDTH * HEIGHT, 0));
    EXPECT_EQ(current_colour(), 5);
    // Read through the return value of move_to(), which also moves the drawing position; the text
    // position checked next is separate from it.
    GraphicsPoint position = move_to(0, 0);
    EXPECT_EQ(position.x, 10);
    EXPECT_EQ(position.y, 20);
    EXPECT_EQ(text_position().row, 4);
    EXPECT_EQ(text_position().column, 6);
    // The text colour is checked by writing with it: W must appear in 7, at the position kept from
    // before the clearing.
    output_text("W");
    EXPECT_TRUE(cell_shows(4, 6, 'W', 7));
}

} // namespace
