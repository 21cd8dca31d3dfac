// The browser through the real binary: the screen that set-up builds and its
// failures, the attract show's timeline, and browsing with the map and the buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "blackbox/browser_buttons.h"
#include "blackbox/kiosk_fixture.h"
#include "blackbox/messages.h"

namespace {

using blackbox::CurrentEntry;
using blackbox::Image;
using blackbox::Kiosk;
using blackbox::NEXT_IMAGE, blackbox::PREVIOUS_IMAGE;
using blackbox::Place;
using blackbox::PLACE_A, blackbox::PLACE_B, blackbox::PLACE_C, blackbox::PLACE_D, blackbox::PLACE_E;
using blackbox::Point;
using blackbox::Presentation;
using blackbox::PROGRAM_TERMINATED;
using blackbox::RunResult;
using blackbox::Script;

// Every timeline starts the same way: the splash until 6 s, the browser until 12 s,
// then the attract show: entry 0 without a hold, entry k (k >= 1) from 6k + 6 to
// 6k + 12 seconds, entry 0 again after the last.
constexpr double BROWSER_HELD = 7;
// One second into entry 1's hold, which lasts from 12 to 18 s. A click at this time leaves the
// gauge at entry 1, which is why untouched(1) is the expected state when later clicks change
// nothing.
constexpr double ENTRY_1_HELD = 13;

// Map spots of the standard kiosk.
constexpr Point IN_A{40, 60}, IN_B{120, 120}, IN_C{170, 60}, IN_D{40, 190}, D_AND_E{70, 210};
// Where the pointer stays clear of the map, the gauge and the information panel.
constexpr Point AWAY{600, 250};

// A left click during entry 1's hold brings the browser; then the clicks, half a
// second apart; then the pointer moves away for the snapshot "browser.ppm".
Script browse(const std::vector<Point>& clicks) {
    // With two clicks the times are 13 for the one that ends the show, 13.5 and 14 for the clicks,
    // 14.5 for the move and 14.6 for the snapshot. All of it lies far inside the idle period, so
    // the attract show cannot come back in between.
    Script script;
    // This click has no position: in the attract show it ends the show wherever the pointer is,
    // and it selects nothing.
    script.at(ENTRY_1_HELD).click();
    double t = ENTRY_1_HELD + 0.5;
    for (const Point& p : clicks) {
        script.at(t).click(p.x, p.y);
        t += 0.5;
    }
    // The move comes before the snapshot so that the pointer does not cover pixels that
    // read_current_entry looks at.
    script.at(t).move(AWAY.x, AWAY.y).at(t + 0.1).snapshot("browser.ppm");
    return script;
}

// The browser as browsing first shows it: entry 0 highlighted and listed, the gauge
// still at the picture that was on screen when the visitor clicked.
CurrentEntry untouched(int picture_on_screen) {
    // The entry and its text are those of entry 0, but the gauge belongs to another picture until
    // the visitor selects or steps. This mismatch is what tells a click that did nothing from one
    // that selected entry 0 again, which would give selected(0).
    return {0, blackbox::text_lines(0),
            blackbox::gauge_top_for(picture_on_screen,
                                    static_cast<int>(blackbox::standard_places().size()) - 1)};
}

// What the browser shows once a selection or a step has made this entry current: here the gauge
// stands at the entry itself, unlike in untouched.
CurrentEntry selected(int entry) {
    return blackbox::current_entry(blackbox::standard_places(), entry);
}

// The script must save "browser.ppm", as browse does. The result is compared as a whole, so that
// entry, text and gauge are checked together.
CurrentEntry shown_after(const Kiosk& kiosk, const Script& script) {
    kiosk.run(script);
    const std::optional<Image> browser = kiosk.snapshot("browser.ppm");
    if (!browser || browser->width != 640 || browser->height != 480) {
        // ADD_FAILURE is used because an ASSERT can only stand in a function that returns void.
        // The value returned with it is none that a readable browser gives, so the caller's
        // comparison fails as well and does not go on with an image that is not there.
        ADD_FAILURE() << "no browser on screen";
        return {-3, -3, -3};
    }
    return blackbox::read_current_entry(*browser, kiosk.places());
}

// The size alone tells the browser from the attract show and a picture view. It says nothing about
// the content, which the callers check for themselves where it matters.
bool is_browser(const std::optional<Image>& image) {
    return image && image->width == 640 && image->height == 480;
}

// ---- The browser after set-up -------------------------------------------------

class BrowserAfterSetUp : public testing::Test {
  protected:
    // The program is run once for the whole suite, since the tests only read the snapshot. At 7 s
    // the browser has been up for a second, and nobody has clicked, so the gauge has not been
    // filled yet.
    static void SetUpTestSuite() {
        kiosk = std::make_unique<Kiosk>();
        kiosk->run(Script().at(BROWSER_HELD).snapshot("browser.ppm"));
        browser = kiosk->snapshot("browser.ppm");
    }
    static void TearDownTestSuite() { kiosk.reset(); }
    // A fatal failure in SetUp makes gtest skip the test's body, so the tests may dereference
    // browser without a check of their own.
    void SetUp() override { ASSERT_TRUE(is_browser(browser)); }

    // Held through a pointer so that the kiosk is made when the suite starts and not whenever the
    // test program is loaded, for example to list its tests.
    static std::unique_ptr<Kiosk> kiosk;
    static std::optional<Image> browser;
};
std::unique_ptr<Kiosk> BrowserAfterSetUp::kiosk;
std::optional<Image> BrowserAfterSetUp::browser;

// One point to look at; what goes into the failure message, as the coordinates alone would not
// tell which part of the screen is wrong.
struct Pixel {
    int x, y, colour;
    const char* what;
};

// Colour numbers as colour_at returns them, not RGB values, so the tests compare what the program
// drew with and not how the palette renders it.
constexpr int BACKGROUND = 0, OUTLINE = 4, PANEL = 5, INFO_TEXT = 6, SHADOW = 8, BAR = 9,
              FRAME = 13, HIGHLIGHT = 14, LABEL = 15;

TEST_F(BrowserAfterSetUp, FixedPartsInTheirColours) {
    // Each part is sampled at one or a few points, at corners and edges where possible, so that a
    // part shifted by a pixel is noticed. A point must stay clear of text and of the pointer, or
    // it would read their colours.
    const Pixel pixels[] = {
        {0, 0, FRAME, "screen frame, top left"},
        {639, 479, FRAME, "screen frame, bottom right"},
        {320, 28, FRAME, "title strip frame"},
        {255, 150, FRAME, "map frame, right edge"},
        {100, 265, FRAME, "map frame, bottom edge"},
        {400, 265, FRAME, "line above the information panel"},
        {615, 100, FRAME, "line left of the gauge column"},
        {615, 470, FRAME, "line left of the gauge column, in the bottom strip"},
        {320, 455, FRAME, "bottom strip frame"},
        {500, 240, PANEL, "control panel"},
        {257, 30, PANEL, "control panel, top left"},
        {395, 95, SHADOW, "Show Image shadow"},
        {395, 158, SHADOW, "Previous Image shadow"},
        {395, 223, SHADOW, "Next Image shadow"},
        {596, 224, SHADOW, "instruction panel shadow"},
        {265, 52, BACKGROUND, "Show Image face"},
        {389, 153, BACKGROUND, "Previous Image face"},
        {265, 218, BACKGROUND, "Next Image face"},
        {590, 218, BACKGROUND, "instruction panel face"},
        {262, 49, FRAME, "Show Image border"},
        {390, 154, FRAME, "Previous Image border"},
        {300, 219, FRAME, "Next Image border"},
        {402, 100, FRAME, "instruction panel border"},
        {12, 8, BAR, "title bar, left"},
        {240, 19, BAR, "title bar, left, its other corner"},
        {500, 12, BAR, "title bar, right"},
        {627, 12, BAR, "title bar above the gauge"},
        {627, 465, BAR, "bottom bar below the gauge"},
        {622, 200, PANEL, "gauge casing"},
        {632, 454, PANEL, "gauge casing, bottom right"},
        {627, 31, SHADOW, "gauge groove, top"},
        {627, 300, SHADOW, "gauge groove, empty"},
        {630, 452, SHADOW, "gauge groove, bottom"},
        {634, 200, BACKGROUND, "right of the gauge casing"},
        {300, 300, BACKGROUND, "information panel"},
        {600, 440, BACKGROUND, "information panel, bottom right"},
        {245, 12, BACKGROUND, "between the left title bar and the title"},
        {240, 100, BACKGROUND, "map frame right of the map"},
    };
    for (const Pixel& p : pixels) {
        // EXPECT rather than ASSERT, so that one run lists all the wrong points; together they
        // show whether a single part or the whole layout has moved.
        EXPECT_EQ(blackbox::colour_at(*browser, p.x, p.y), p.colour)
            << p.what << " at (" << p.x << ", " << p.y << ")";
    }
}

// Each label and instruction stands in its text cells in colour 15 on colour 0.
TEST_F(BrowserAfterSetUp, LabelsAndInstructionsInTheLabelColour) {
    // Rows and columns count from 1 in cells of 8 by 16 pixels. The text at row 5, column 35 with
    // 14 characters covers y 64 to 79 and x 272 to 383.
    struct Text {
        int row, column, length;
    };
    // The three at column 35 are the button labels, the five at column 52 the lines of the
    // instruction panel.
    const Text texts[] = {{5, 35, 14}, {9, 35, 14}, {13, 35, 14}, {5, 52, 18},
                          {6, 52, 22}, {7, 52, 19}, {8, 52, 19},  {9, 52, 21}};
    for (const Text& t : texts) {
        int label_pixels = 0;
        for (int y = 16 * (t.row - 1); y < 16 * t.row; ++y) {
            for (int x = 8 * (t.column - 1); x < 8 * (t.column - 1 + t.length); ++x) {
                const int colour = blackbox::colour_at(*browser, x, y);
                label_pixels += colour == LABEL;
                // This one stops at the first stray pixel, because a shifted text would otherwise
                // report hundreds of them.
                ASSERT_TRUE(colour == LABEL || colour == BACKGROUND)
                    << "row " << t.row << " column " << t.column << ": (" << x << ", " << y
                    << ") is " << colour;
            }
        }
        // Empty cells would pass the colour check above, so there must also be ink: on average
        // more than 8 pixels a character, which for 14 characters means at least 113.
        EXPECT_GT(label_pixels, 8 * t.length) << "row " << t.row << " column " << t.column;
    }
}

// The strips and the map as their files give them, bytes above 15 in colour 15; the
// rows and columns that are read but not drawn leave the browser screen alone.
TEST_F(BrowserAfterSetUp, StripsAndMapFromTheirFiles) {
    const std::vector<Place> places = kiosk->places();
    // The files may hold any byte, but this screen has 16 colours, so 16 and above are expected as
    // 15: byte 15 and byte 200 look the same here.
    auto file_colour = [](std::uint8_t byte) { return byte > 15 ? 15 : int(byte); };
    for (int y = 1; y <= 25; ++y) {
        // 120 columns of the title strip are drawn, x 250 to 369. The ten after them must be
        // background, which shows that the strip's further columns do not reach the screen.
        for (int x = 250; x <= 369; ++x) {
            ASSERT_EQ(blackbox::colour_at(*browser, x, y),
                      file_colour(blackbox::title_byte(y - 1, x - 250)))
                << "title strip at (" << x << ", " << y << ")";
        }
        for (int x = 370; x <= 379; ++x) {
            ASSERT_EQ(blackbox::colour_at(*browser, x, y), BACKGROUND) << x << ", " << y;
        }
    }
    for (int y = 456; y <= 478; ++y) {
        for (int x = 1; x <= 600; ++x) {
            // Column 265 is left out because the separator is drawn over the strip there. It has a
            // loop of its own below, which runs one row further, to y 479.
            if (x != 265) {
                ASSERT_EQ(blackbox::colour_at(*browser, x, y),
                          file_colour(blackbox::bottom_byte(y - 456, x - 1)))
                    << "bottom strip at (" << x << ", " << y << ")";
            }
        }
        for (int x = 601; x <= 614; ++x) {
            ASSERT_EQ(blackbox::colour_at(*browser, x, y), BACKGROUND) << x << ", " << y;
        }
    }
    for (int y = 456; y <= 479; ++y) {
        ASSERT_EQ(blackbox::colour_at(*browser, 265, y), FRAME) << "separator at y " << y;
    }
    for (int y = 30; y <= 264; ++y) {
        for (int x = 1; x <= 254; ++x) {
            // Outlines lie on top of the map, so their pixels do not have the file's colours.
            // Their own colours are checked in the next test.
            if (blackbox::on_an_outline(places, x, y)) {
                continue;
            }
            // The map covers 230 by 230 pixels from (1, 30). The frame around it is larger, and
            // the margin to the right and below must stay background.
            const bool on_map = x <= 230 && y <= 259;
            ASSERT_EQ(blackbox::colour_at(*browser, x, y),
                      on_map ? file_colour(blackbox::map_byte(y - 30, x - 1)) : BACKGROUND)
                << "map frame at (" << x << ", " << y << ")";
        }
    }
}

// Every outline in colour 4 and entry 0's in 14, entry 0's one line of text, and the
// gauge's groove still empty.
TEST_F(BrowserAfterSetUp, OutlinesEntryZeroAndTheEmptyGauge) {
    // A gauge top of -1 stands for a groove without a bar. Only this first browser has it; after
    // the attract show there is always a picture to show.
    EXPECT_EQ(blackbox::read_current_entry(*browser, kiosk->places()),
              (CurrentEntry{0, blackbox::text_lines(0), -1}));
    auto text_pixels = [](int y1, int y2) {
        int count = 0;
        for (int y = y1; y <= y2; ++y) {
            for (int x = 0; x < 640; ++x) {
                count += blackbox::colour_at(*browser, x, y) == INFO_TEXT;
            }
        }
        return count;
    };
    // Text row 18 is y 272 to 287. Counting above and below it over the full width shows that
    // entry 0 has just that one line and that nothing is written outside it.
    EXPECT_EQ(text_pixels(266, 271), 0);
    EXPECT_GT(text_pixels(272, 287), 0) << "row 18";
    EXPECT_EQ(text_pixels(288, 479), 0);
    // (20, 40) is a corner of entry 0's outline, and (100, 100) lies on the outline of another
    // place.
    EXPECT_EQ(blackbox::colour_at(*browser, 20, 40), HIGHLIGHT);
    EXPECT_EQ(blackbox::colour_at(*browser, 100, 100), OUTLINE);
}

// ---- Set-up failures, in the order set-up meets them -------------------------

struct SetUpFailure {
    const char* name;
    std::vector<std::string> missing;
    std::vector<std::string> host_options;
    int exit_status;
    const char* message;
    std::vector<std::string> trace_in_order; // events that the trace holds, in this order
    // Text that may appear nowhere in the trace. A bare file name is enough, as it rules out both
    // a successful and a failed attempt to open the file.
    const char* never_traced;                // or nullptr
};

// Without this gtest prints the parameter as raw bytes in its messages. It finds the function
// because it stands in the same namespace as the type.
void PrintTo(const SetUpFailure& failure, std::ostream* out) {
    *out << failure.name;
}

class SetUpFails : public testing::TestWithParam<SetUpFailure> {};

TEST_P(SetUpFails, WithItsMessage) {
    const SetUpFailure& failure = GetParam();
    Kiosk kiosk;
    for (const std::string& file : failure.missing) {
        kiosk.remove(file);
    }
    // The wait is far longer than set-up takes, so a failure that does not happen shows as a wrong
    // exit status and not as a script that ended too early.
    const RunResult run = kiosk.run_traced("wait 20\n", "1", failure.host_options);
    EXPECT_EQ(run.exit_status, failure.exit_status);
    EXPECT_EQ(run.out, failure.message);
    const std::string trace = kiosk.trace();
    std::size_t at = 0;
    for (const std::string& event : failure.trace_in_order) {
        // Each search starts at the previous hit, which is what checks the order. The blank before
        // and the line end after make the event match the whole rest of a trace line behind its
        // time, so "file-open text1.vga ok" cannot match a longer event.
        at = trace.find(" " + event + "\n", at);
        // ASSERT, because after a miss there is no position left from which to look for the next
        // event.
        ASSERT_NE(at, std::string::npos) << "\"" << event << "\" is not traced in order";
    }
    if (failure.never_traced != nullptr) {
        // Set-up has to stop at the failure: had it gone on, the next file it needs would be in
        // the trace.
        EXPECT_EQ(trace.find(failure.never_traced), std::string::npos) << failure.never_traced;
    }
}

// Where two failures share a message or a status, the other one tells them apart: 247 and 250 both
// say "Memory problem...", and 251 belongs to the strips and the map with different messages. With
// catalogue and map both missing, 248 shows that the catalogue comes first. third_block lets two
// blocks succeed, so that a failure in the middle of the allocations is covered too.
INSTANTIATE_TEST_SUITE_P(
    Table, SetUpFails,
    testing::Values(SetUpFailure{"title_strip_missing",
                                 {"text1.vga"},
                                 {},
                                 251,
                                 "Text error...",
                                 {"mode-set 12", "dac-load 0 16", "file-open text1.vga failed"},
                                 "catalog.txt"},
                    SetUpFailure{"bottom_strip_missing",
                                 {"text2.vga"},
                                 {},
                                 251,
                                 "Text error...",
                                 {"file-open text1.vga ok", "file-open text2.vga failed"},
                                 "catalog.txt"},
                    SetUpFailure{"catalogue_and_map_missing",
                                 {"catalog.txt", "map.raw"},
                                 {},
                                 248,
                                 "Image.txt file error...",
                                 {"file-open text2.vga ok", "file-open catalog.txt failed"},
                                 "map.raw"},
                    SetUpFailure{"catalogue_tables",
                                 {},
                                 {"--fail-alloc", "catalogue"},
                                 247,
                                 "Memory problem...",
                                 {"file-open catalog.txt ok"},
                                 "map.raw"},
                    SetUpFailure{"map_missing",
                                 {"map.raw"},
                                 {},
                                 251,
                                 "Map name error...",
                                 {"file-open catalog.txt ok", "file-open map.raw failed"},
                                 nullptr},
                    SetUpFailure{"first_block",
                                 {},
                                 {"--fail-alloc", "block"},
                                 250,
                                 "Memory problem...",
                                 {"file-open map.raw ok"},
                                 "PIC0.txt"},
                    SetUpFailure{"third_block",
                                 {},
                                 {"--fail-alloc", "block:3"},
                                 250,
                                 "Memory problem...",
                                 {"file-open map.raw ok"},
                                 "PIC0.txt"},
                    SetUpFailure{"entry_0_text_missing",
                                 {"PIC0.txt"},
                                 {},
                                 249,
                                 "Text file error...",
                                 {"file-open map.raw ok", "file-open PIC0.txt failed"},
                                 "PIC0.VGA"}),
    [](const testing::TestParamInfo<SetUpFailure>& info) { return info.param.name; });

// ---- The attract show ---------------------------------------------------------

TEST(AttractShow, EachEntryHeldSixSecondsEntryZeroOnlyOnTheSecondPass) {
    Kiosk kiosk;
    // The standard kiosk has entries 0 to 7, so entry 7 is held from 48 to 54 s, entry 0 from 54
    // to 60 s and entry 1 again from 60 s. The moments lie shortly before and after the changes.
    const struct {
        double at;
        int picture;
    } timeline[] = {{12.5, 1}, {17.9, 1}, {18.5, 2}, {53.5, 7}, {54.5, 0}, {59.9, 0}, {60.5, 1}};
    Script script;
    for (const auto& moment : timeline) {
        // Tenths of a second make the name, so 12.5 gives "at_125.ppm". The loop below builds it
        // with the same expression, so rounding cannot make the two differ.
        script.at(moment.at).snapshot("at_" + std::to_string(int(moment.at * 10)) + ".ppm");
    }
    kiosk.run_traced(script);
    for (const auto& moment : timeline) {
        EXPECT_TRUE(blackbox::shows_picture(
            kiosk.snapshot("at_" + std::to_string(int(moment.at * 10)) + ".ppm"), moment.picture,
            Presentation::whole_after_browser))
            << "at " << moment.at << " s";
    }
    // Entry 0 is read and shown at 12 s, and entry 1 straight after it.
    const std::string trace = kiosk.trace();
    const std::size_t first = trace.find("file-open PIC0.VGA ok");
    const std::size_t second = trace.find("file-open PIC1.VGA ok");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    // A trace line starts with its time in milliseconds. The two sides are equal only if "12000 "
    // stands right at the start of the line that holds the event.
    EXPECT_EQ(trace.rfind('\n', first) + 1, trace.find("12000 ", trace.rfind('\n', first)));
    // One millisecond after entry 0: on the first pass it is shown and replaced without a hold, so
    // no snapshot could reliably catch it, and only the trace can prove that it was read.
    EXPECT_EQ(trace.rfind('\n', second) + 1, trace.find("12001 ", trace.rfind('\n', second)));
}

struct ClickDuringHold {
    double at;
    int picture_on_screen;
};

class AttractShowLeftClick : public testing::TestWithParam<ClickDuringHold> {};

// Back to the browser, the gauge at the picture that was on screen.
TEST_P(AttractShowLeftClick, BringsTheBrowserWithThatPicturesGauge) {
    Kiosk kiosk;
    // The pointer leaves half a second after the click and the snapshot follows another half
    // second later, so the browser has been drawn again by then and is not covered.
    kiosk.run(Script()
                  .at(GetParam().at)
                  .click()
                  .at(GetParam().at + 0.5)
                  .move(AWAY.x, AWAY.y)
                  .at(GetParam().at + 1)
                  .snapshot("browser.ppm"));
    const std::optional<Image> browser = kiosk.snapshot("browser.ppm");
    ASSERT_TRUE(is_browser(browser));
    EXPECT_EQ(blackbox::read_current_entry(*browser, kiosk.places()),
              untouched(GetParam().picture_on_screen));
}

// By the rule of 6k + 6 seconds, 13 falls into entry 1, 20 into entry 2 and 50 into entry 7, the
// last. At 56 the second pass has begun and entry 0 is held.
INSTANTIATE_TEST_SUITE_P(Holds, AttractShowLeftClick,
                         testing::Values(ClickDuringHold{13, 1}, ClickDuringHold{20, 2},
                                         ClickDuringHold{50, 7}, ClickDuringHold{56, 0}),
                         [](const testing::TestParamInfo<ClickDuringHold>& info) {
                             // The name keeps only whole seconds, so two cases must not lie within
                             // the same second: gtest demands unique names.
                             return "click_at_" + std::to_string(static_cast<int>(info.param.at)) +
                                    "_s";
                         });

// The entry on screen follows from click_at and the number of entries; it is stated as well so
// that the test can also check gauge_top_for.
struct GaugeCase {
    int entries;
    double click_at;
    int picture_on_screen;
    int gauge_top;
};

class AttractShowGauge : public testing::TestWithParam<GaugeCase> {};

// The gauge's step is 427 / last_entry; the bar starts at step * n + 34, at most at
// row 450, and the last entry's bar is row 450 alone even where the step would end
// higher (last_entry 18: 23 * 18 + 34 = 448).
TEST_P(AttractShowGauge, BarOfThePictureOnScreen) {
    const GaugeCase& gauge = GetParam();
    // All entries share one place, since only their number affects the gauge.
    const std::vector<Place> places(gauge.entries, blackbox::standard_places()[PLACE_A]);
    Kiosk kiosk(places);
    kiosk.run(Script()
                  .at(gauge.click_at)
                  .click()
                  .move(AWAY.x, AWAY.y)
                  .at(gauge.click_at + 1)
                  .snapshot("browser.ppm"));
    const std::optional<Image> browser = kiosk.snapshot("browser.ppm");
    ASSERT_TRUE(is_browser(browser));
    EXPECT_EQ(blackbox::read_current_entry(*browser, places).gauge_top, gauge.gauge_top);
    // Other tests take their expected values from gauge_top_for, so it is held here against the
    // numbers worked out by hand.
    EXPECT_EQ(blackbox::gauge_top_for(gauge.picture_on_screen, gauge.entries - 1), gauge.gauge_top);
}

// With 17 entries the step is 427 / 16 = 26, and entry 15 gives 26 * 15 + 34 = 424; it is on
// screen from 96 s. With 19 the step is 23, and entry 2 gives 80. With 2 entries entry 1 would
// start at 427 + 34 = 461, so the limit of 450 applies. A single entry is also the last one, and
// has row 450 without any step.
INSTANTIATE_TEST_SUITE_P(Catalogues, AttractShowGauge,
                         testing::Values(GaugeCase{1, 13, 0, 450}, GaugeCase{2, 13, 1, 450},
                                         GaugeCase{2, 19, 0, 34}, GaugeCase{17, 97, 15, 424},
                                         GaugeCase{19, 20, 2, 80}, GaugeCase{19, 115, 18, 450}),
                         [](const testing::TestParamInfo<GaugeCase>& info) {
                             return std::to_string(info.param.entries) + "_entries_click_at_" +
                                    std::to_string(static_cast<int>(info.param.click_at)) + "_s";
                         });

class AttractShowOtherButtons : public testing::TestWithParam<const char*> {};

TEST_P(AttractShowOtherButtons, DoNotEndTheShow) {
    Kiosk kiosk;
    // The parameter goes into the script as it stands and may be several lines. At 19 s entry 2
    // must be on screen: the show has neither ended nor stopped at entry 1.
    kiosk.run(Script().at(14).line(GetParam()).at(19).snapshot("attract.ppm"));
    EXPECT_TRUE(blackbox::shows_picture(kiosk.snapshot("attract.ppm"), 2,
                                        Presentation::whole_after_browser));
}

INSTANTIATE_TEST_SUITE_P(Buttons, AttractShowOtherButtons,
                         testing::Values("rclick", "down right\ndown left"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             // gtest allows only letters, digits and underscores in a name, so
                             // "down right\ndown left" becomes down_right_down_left.
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !std::isalnum(c); },
                                 '_');
                             return name;
                         });

TEST(AttractShow, EscTakesEffectOnlyAfterTheHold) {
    Kiosk kiosk;
    // The key comes at 14 s, in a hold that ends at 18. At 17.5 the picture must still be there;
    // the snapshot at 18.5 must not exist, because a program that has ended takes none.
    const RunResult run = kiosk.run(Script()
                                        .at(14)
                                        .line("key esc")
                                        .at(17.5)
                                        .snapshot("held.ppm")
                                        .at(18.5)
                                        .snapshot("after.ppm"));
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.out, PROGRAM_TERMINATED);
    EXPECT_TRUE(
        blackbox::shows_picture(kiosk.snapshot("held.ppm"), 1, Presentation::whole_after_browser));
    EXPECT_FALSE(kiosk.snapshot("after.ppm")) << "still running after the hold";
}

// A click before the hold has run out leaves the Esc to the browsing loop.
TEST(AttractShow, EscLeftWaitingEndsTheProgramInBrowsing) {
    Kiosk kiosk;
    const RunResult run =
        kiosk.run(Script().at(14).line("key esc").at(15).click().at(15.5).snapshot("after.ppm"));
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.out, PROGRAM_TERMINATED);
    EXPECT_FALSE(kiosk.snapshot("after.ppm")) << "still running after the browser came back";
}

// ends_by is the time at which the entry's picture is due in the first pass and the program must
// end.
struct MissingPicture {
    int entry;
    double ends_by;
};

class AttractShowMissingPicture : public testing::TestWithParam<MissingPicture> {};

TEST_P(AttractShowMissingPicture, EndsWithImageNameError) {
    Kiosk kiosk;
    kiosk.remove(blackbox::picture_file(GetParam().entry));
    // The snapshot before the picture is due has to exist: set-up does not look for the pictures,
    // and the program runs normally until it needs the missing one.
    const RunResult run = kiosk.run(Script()
                                        .at(GetParam().ends_by - 0.6)
                                        .snapshot("before.ppm")
                                        .at(GetParam().ends_by + 0.1)
                                        .snapshot("after.ppm"));
    EXPECT_EQ(run.exit_status, 245);
    EXPECT_EQ(run.out, "Image name error");
    EXPECT_TRUE(kiosk.snapshot("before.ppm"));
    EXPECT_FALSE(kiosk.snapshot("after.ppm"));
}

// Entry 0 is read at 12 s although it is not held, so its absence is noticed at once and not on
// the second pass. Entry 2 is due at 18 s.
INSTANTIATE_TEST_SUITE_P(Entries, AttractShowMissingPicture,
                         testing::Values(MissingPicture{0, 12}, MissingPicture{2, 18}),
                         [](const testing::TestParamInfo<MissingPicture>& info) {
                             return "entry_" + std::to_string(info.param.entry);
                         });

class AttractShowOnAdapter : public testing::TestWithParam<const char*> {};

// Plain VGA shows the picture halved with the whole colour cube loaded again; the
// Super VGA modes keep the DAC, whose entry 16 the browser's mode set made black.
TEST_P(AttractShowOnAdapter, ShowsThePictureInTheAdaptersWay) {
    Kiosk kiosk;
    kiosk.run(Script().at(13).snapshot("attract.ppm"), GetParam());
    // The parameter is a const char*, so == on it would compare addresses; the string_view makes
    // it compare the text.
    const bool vga = std::string_view(GetParam()) == "0";
    const std::optional<Image> attract = kiosk.snapshot("attract.ppm");
    EXPECT_TRUE(blackbox::shows_picture(
        attract, 1, vga ? Presentation::halved : Presentation::whole_after_browser));
    // ASSERT, since the lines below read from the image.
    ASSERT_TRUE(attract);
    // Byte 16 of picture 1 at row 0, column 242.
    ASSERT_EQ(blackbox::picture_byte(1, 0, 242), 16);
    const Image::Rgb black{0, 0, 0};
    // Halved, column 242 appears at 242 / 2 = 121. The colour is compared as RGB here, because the
    // question is what the DAC holds for entry 16, not which number was drawn.
    EXPECT_EQ(attract->at(vga ? 121 : 242, 0), vga ? blackbox::cube_colour(16) : black);
}

INSTANTIATE_TEST_SUITE_P(Adapters, AttractShowOnAdapter, testing::Values("0", "1", "2"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string("adapter_") + info.param;
                         });

// ---- Browsing -------------------------------------------------------------------

struct Clicks {
    const char* name;
    std::vector<Point> clicks;
    CurrentEntry shown;
};

void PrintTo(const Clicks& clicks, std::ostream* out) {
    *out << clicks.name;
}

class Browsing : public testing::TestWithParam<Clicks> {};

TEST_P(Browsing, ClicksMakeThisEntryCurrent) {
    Kiosk kiosk;
    // Each case runs a new kiosk from its start, so the current entry is always 0 before the first
    // click.
    EXPECT_EQ(shown_after(kiosk, browse(GetParam().clicks)), GetParam().shown);
}

// Place C has the same top as place A. While A is current a click on C changes nothing, but after
// B it selects C, so both cases are needed. For the edges of A's hit area B is made current first,
// because a click inside the current place would leave no trace.
INSTANTIATE_TEST_SUITE_P(
    Map, Browsing,
    testing::Values(Clicks{"another_place", {IN_B}, selected(PLACE_B)},
                    Clicks{"back_to_the_first", {IN_B, IN_A}, selected(PLACE_A)},
                    Clicks{"inside_the_current_place", {IN_A}, untouched(1)},
                    Clicks{"place_sharing_the_top", {IN_C}, untouched(1)},
                    Clicks{"place_sharing_the_top_after_another", {IN_B, IN_C}, selected(PLACE_C)},
                    Clicks{"overlap_takes_the_lowest_entry", {D_AND_E}, selected(PLACE_D)},
                    Clicks{"overlap_passes_over_the_current", {IN_D, D_AND_E}, selected(PLACE_E)},
                    // A's hit area is x 18..71, y 38..81.
                    Clicks{"hit_area_top_left", {IN_B, {18, 38}}, selected(PLACE_A)},
                    Clicks{"hit_area_bottom_right", {IN_B, {71, 81}}, selected(PLACE_A)},
                    Clicks{"left_of_the_hit_area", {IN_B, {17, 60}}, selected(PLACE_B)},
                    Clicks{"right_of_the_hit_area", {IN_B, {72, 60}}, selected(PLACE_B)},
                    Clicks{"above_the_hit_area", {IN_B, {40, 37}}, selected(PLACE_B)},
                    Clicks{"below_the_hit_area", {IN_B, {40, 82}}, selected(PLACE_B)}),
    [](const testing::TestParamInfo<Clicks>& info) { return info.param.name; });

// Place B has entries 2, 3 and 4, and entry 1 still belongs to the first place. Next and Previous
// stay within a place: from entry 0 two steps end at 1, and from 2 three steps end at 4. The areas
// differ slightly: Next takes a click at x 383 but not at 384, Previous still takes 384. The
// Previous cases step to 3 first, so that a step back to 2 can be seen.
INSTANTIATE_TEST_SUITE_P(
    Buttons, Browsing,
    testing::Values(
        Clicks{"next_steps_one", {IN_B, NEXT_IMAGE}, selected(3)},
        Clicks{"next_twice", {IN_B, NEXT_IMAGE, NEXT_IMAGE}, selected(4)},
        Clicks{"next_at_the_places_last", {IN_B, NEXT_IMAGE, NEXT_IMAGE, NEXT_IMAGE}, selected(4)},
        Clicks{"next_into_another_place", {NEXT_IMAGE, NEXT_IMAGE}, selected(1)},
        Clicks{"next_at_the_last_entry", {IN_D, D_AND_E, NEXT_IMAGE}, selected(PLACE_E)},
        Clicks{"previous_at_the_places_first", {IN_B, PREVIOUS_IMAGE}, selected(PLACE_B)},
        Clicks{"previous_at_entry_0", {PREVIOUS_IMAGE}, untouched(1)},
        Clicks{"next_then_previous", {IN_B, NEXT_IMAGE, PREVIOUS_IMAGE}, selected(PLACE_B)},
        Clicks{"next_at_x_383", {IN_B, {383, 200}}, selected(3)},
        Clicks{"next_not_at_x_384", {IN_B, {384, 200}}, selected(PLACE_B)},
        Clicks{"next_not_at_x_261", {IN_B, {261, 200}}, selected(PLACE_B)},
        Clicks{"next_top_row", {IN_B, {300, 177}}, selected(3)},
        Clicks{"next_not_at_y_218", {IN_B, {300, 218}}, selected(PLACE_B)},
        Clicks{"previous_at_x_384", {IN_B, NEXT_IMAGE, {384, 130}}, selected(PLACE_B)},
        Clicks{"previous_not_at_x_385", {IN_B, NEXT_IMAGE, {385, 130}}, selected(3)},
        Clicks{"previous_not_at_y_153", {IN_B, NEXT_IMAGE, {300, 153}}, selected(3)}),
    [](const testing::TestParamInfo<Clicks>& info) { return info.param.name; });

// A press is one click however long it is held.
TEST(BrowsingButtons, NextHeldDownStepsOnce) {
    Kiosk kiosk;
    Script script;
    script.at(ENTRY_1_HELD).click().at(14).click(IN_B.x, IN_B.y).at(15);
    // The button stays down for two seconds. If a held button repeated, the gauge and text would
    // show entry 4 and not 3.
    script.move(NEXT_IMAGE.x, NEXT_IMAGE.y).line("down").at(17).line("up");
    script.move(AWAY.x, AWAY.y).at(17.5).snapshot("browser.ppm");
    EXPECT_EQ(shown_after(kiosk, script), selected(3));
}

// Only the left button alone is a click: the right button, or both, act on nothing.
TEST(BrowsingButtons, RightButtonActsOnNothing) {
    Kiosk kiosk;
    Script script;
    script.at(ENTRY_1_HELD)
        .click()
        .at(14)
        .line("rclick " + std::to_string(IN_B.x) + " " + std::to_string(IN_B.y));
    // The right button goes down first and comes up last, so the left one is never down alone. In
    // any other order there would be a moment that counts as a click.
    script.at(15).move(IN_B.x, IN_B.y).line("down right").line("down left").at(16);
    script.line("up left").line("up right").move(AWAY.x, AWAY.y).at(16.5).snapshot("browser.ppm");
    EXPECT_EQ(shown_after(kiosk, script), untouched(1));
}

// The place is given as top, left, bottom, right, while the click is x, y: {100, 3, 150, 60} is
// hit by {30, 120}.
struct SecondPlace {
    const char* name;
    Place place;
    Point click;
    bool selected;
};

void PrintTo(const SecondPlace& place, std::ostream* out) {
    *out << place.name;
}

class BrowsingMapEdge : public testing::TestWithParam<SecondPlace> {};

// Entry 1 is the place under test; a click on it from entry 0 selects it or not.
TEST_P(BrowsingMapEdge, SecondPlaceResponds) {
    const std::vector<Place> places = {blackbox::standard_places()[PLACE_A], GetParam().place};
    Kiosk kiosk(places);
    // If the click selects nothing the browser stays as it came, with the gauge at entry 1, which
    // was on screen when the show was ended.
    const CurrentEntry expected = GetParam().selected ? blackbox::current_entry(places, 1)
                                                      : CurrentEntry{0, blackbox::text_lines(0),
                                                                     blackbox::gauge_top_for(1, 1)};
    EXPECT_EQ(shown_after(kiosk, browse({GetParam().click})), expected);
}

// A place whose top or left is 2 or less does not respond even to a click in its middle; from 3 on
// it does. In the last three cases the click is made outside the pointer's range and takes effect
// at the nearest point inside: y 300 becomes 250, which hits 245 to 259, and y 0 becomes 22, which
// misses the place at 10 to 18.
INSTANTIATE_TEST_SUITE_P(
    Table, BrowsingMapEdge,
    testing::Values(SecondPlace{"left_0", {100, 0, 150, 60}, {30, 120}, false},
                    SecondPlace{"left_1", {100, 1, 150, 60}, {30, 120}, false},
                    SecondPlace{"left_2", {100, 2, 150, 60}, {30, 120}, false},
                    SecondPlace{"left_3", {100, 3, 150, 60}, {30, 120}, true},
                    SecondPlace{"top_2", {2, 100, 60, 150}, {120, 40}, false},
                    SecondPlace{"top_3", {3, 100, 60, 150}, {120, 40}, true},
                    // The pointer is kept within x 1..600, y 22..250.
                    SecondPlace{"pointer_kept_right_of_x_0", {100, 3, 150, 15}, {0, 120}, true},
                    SecondPlace{"pointer_kept_above_y_251", {245, 100, 259, 150}, {120, 300}, true},
                    SecondPlace{"pointer_kept_below_y_21", {10, 100, 18, 150}, {120, 0}, false}),
    [](const testing::TestParamInfo<SecondPlace>& info) { return info.param.name; });

// Show Image holds the picture, with no time limit, until a new press of the left
// button alone (the press that opened it does not count); the browser then comes back with the same
// entry, and the idle period starts anew.
TEST(BrowsingShowImage, ShowsThePictureUntilANewClick) {
    Kiosk kiosk;
    Script script;
    script.at(ENTRY_1_HELD)
        .click()
        .at(14)
        .click(IN_B.x, IN_B.y)
        .at(15)
        .click(NEXT_IMAGE.x, NEXT_IMAGE.y);
    // The press at 16 s opens the picture, and the button is still down at 18. The picture must be
    // there both while it is held and after the release.
    script.at(16).move(384, 90).line("down").at(18).snapshot("held_down.ppm").line("up");
    script.at(20).snapshot("viewing.ppm").at(21).line("rclick");
    // As in RightButtonActsOnNothing, the left button comes up first, so that it is never down
    // alone.
    script.at(22).line("down right").line("down left").at(23).line("up left").line("up right");
    // 400 s is more than 301 s after the last click, so a view with an idle limit would have ended
    // by now.
    script.at(400).snapshot("still_viewing.ppm");
    script.click().at(400.5).move(AWAY.x, AWAY.y).at(401).snapshot("browser.ppm");
    // The browser comes back at 400 s, so the show is due at 400 + 301 = 701 s. The two snapshots
    // lie half a second to either side.
    script.at(700.5).snapshot("still_browsing.ppm").at(701.5).snapshot("attract.ppm");
    kiosk.run(script);
    for (const char* view : {"held_down.ppm", "viewing.ppm", "still_viewing.ppm"}) {
        EXPECT_TRUE(
            blackbox::shows_picture(kiosk.snapshot(view), 3, Presentation::whole_after_browser))
            << view;
    }
    const std::optional<Image> browser = kiosk.snapshot("browser.ppm");
    ASSERT_TRUE(is_browser(browser));
    // Here the gauge must stand at entry 3 as well: coming back from a view keeps the state of
    // browsing, while coming back from the show resets it.
    EXPECT_EQ(blackbox::read_current_entry(*browser, kiosk.places()), selected(3));
    EXPECT_TRUE(is_browser(kiosk.snapshot("still_browsing.ppm")));
    EXPECT_TRUE(blackbox::shows_picture(kiosk.snapshot("attract.ppm"), 1,
                                        Presentation::whole_after_browser));
}

struct IdleCase {
    const char* name;
    // Made from 100 s on, half a second apart. An empty list leaves the kiosk alone after the
    // click that ends the show.
    std::vector<Point> clicks_at_100;
    double returns_at;
};

void PrintTo(const IdleCase& idle, std::ostream* out) {
    *out << idle.name;
}

class BrowsingIdle : public testing::TestWithParam<IdleCase> {};

// Browsing begins at 13 s; the attract show returns when the clock has advanced 301
// seconds since then, or since the last selection or step.
TEST_P(BrowsingIdle, ReturnsToTheAttractShow) {
    Kiosk kiosk;
    Script script;
    script.at(ENTRY_1_HELD).click();
    double t = 100;
    for (const Point& p : GetParam().clicks_at_100) {
        script.at(t).click(p.x, p.y);
        t += 0.5;
    }
    // The two snapshots enclose the return: half a second before it the browser is still there,
    // half a second after it entry 1 is on screen, as entry 0 is passed over without a hold.
    script.at(GetParam().returns_at - 0.5).snapshot("browsing.ppm");
    script.at(GetParam().returns_at + 0.5).snapshot("attract.ppm");
    kiosk.run(script);
    EXPECT_TRUE(is_browser(kiosk.snapshot("browsing.ppm")));
    EXPECT_TRUE(blackbox::shows_picture(kiosk.snapshot("attract.ppm"), 1,
                                        Presentation::whole_after_browser));
}

// Without an effective click the return is at 13 + 301 = 314 s; a selection or step at 100 s moves
// it to 401. Clicks that change nothing do not count as activity, so those rows keep 314.
INSTANTIATE_TEST_SUITE_P(
    Table, BrowsingIdle,
    testing::Values(IdleCase{"nothing_done", {}, 314}, IdleCase{"selection_at_100", {IN_B}, 401},
                    IdleCase{"step_at_100", {NEXT_IMAGE}, 401},
                    IdleCase{"click_that_selects_nothing", {IN_A}, 314},
                    IdleCase{"step_that_cannot_be_made", {PREVIOUS_IMAGE}, 314}),
    [](const testing::TestParamInfo<IdleCase>& info) { return info.param.name; });

// Unlike in the attract show, where the key waits for the end of the hold, browsing reacts at
// once: pressed at 20 s, the program has ended by 20.5.
TEST(BrowsingEsc, EndsTheProgramWithExitStatus0) {
    Kiosk kiosk;
    const RunResult run = kiosk.run(
        Script().at(ENTRY_1_HELD).click().at(20).line("key esc").at(20.5).snapshot("after.ppm"));
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.out, PROGRAM_TERMINATED);
    EXPECT_FALSE(kiosk.snapshot("after.ppm")) << "still running after Esc";
}

} // namespace
