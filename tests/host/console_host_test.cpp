// The console host's choices that need no display: the output and mode, also when
// the monitors change, the display controller, the rows each buffer lacks, the screen
// drawn into the monitor's buffer, the keys.
#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon-keysyms.h>

#include <variant>

#include "host/console/console_keys.h"
#include "host/console/letterbox.h"
#include "host/console/output_choice.h"
#include "host/console/stale_rows.h"
#include "host/view.h"

namespace {

using host::OutputInfo;
using host::OutputMode;

TEST(ConsoleOutput, TheFirstConnectedMonitorInItsPreferredMode) {
    const OutputMode vga{640, 480, 60, false};
    const OutputMode full_hd{1920, 1080, 60, false};
    const OutputMode full_hd_fast{1920, 1080, 75, false};
    const OutputMode native{1280, 1024, 60, true};
    struct Case {
        const char* what;
        std::vector<OutputInfo> outputs;
        std::optional<std::pair<std::size_t, std::size_t>> chosen;
    };
    const Case cases[] = {
        {"nothing connected", {{1, false, {vga}}, {2, false, {}}}, std::nullopt},
        {"connected without modes", {{1, true, {}}}, std::nullopt},
        {"the preferred mode, not the largest", {{1, true, {full_hd, native, vga}}}, {{0, 1}}},
        {"no preferred mode: the largest, fastest",
         {{1, true, {vga, full_hd, full_hd_fast}}},
         {{0, 2}}},
        {"the first connected output",
         {{1, false, {native}}, {2, true, {vga}}, {3, true, {native}}},
         {{1, 0}}},
    };
    for (const Case& c : cases) {
        const auto choice = host::choose_output(c.outputs);
        ASSERT_EQ(c.chosen.has_value(), choice.has_value()) << c.what;
        if (choice) {
            EXPECT_EQ(c.chosen->first, choice->output) << c.what;
            EXPECT_EQ(c.chosen->second, choice->mode) << c.what;
        }
    }
}

// The kernel says the outputs changed: the kiosk stays where it is while that output
// and its mode are still the ones to take; else it is shown afresh on the output and
// in the mode taken now, letterboxed for that mode; with no monitor left, on none.
TEST(ConsoleOutput, OnAChangeTheOutputModeAndLetterboxFollowTheMonitor) {
    const OutputMode xga{1024, 768, 60, true};
    const OutputMode full_hd{1920, 1080, 60, true};
    const OutputMode wxga{1280, 800, 60, true};
    const OutputMode xga_offered{1024, 768, 60, false};
    const std::vector<OutputInfo> before = {{1, true, {xga, xga_offered}}, {2, false, {}}};
    struct Case {
        const char* what;
        std::vector<OutputInfo> after;
        bool stays;
        std::optional<std::uint32_t> output; // where it is shown then
        host::ViewRect view;
    };
    const Case cases[] = {
        {"the same monitor plugged back in", before, true, 1, {0, 0, 1024, 768}},
        {"a second monitor plugged in",
         {{1, true, {xga}}, {2, true, {full_hd}}},
         true,
         1,
         {0, 0, 1024, 768}},
        {"a wide monitor in its place",
         {{1, true, {xga_offered, full_hd}}, {2, false, {}}},
         false,
         1,
         {240, 0, 1440, 1080}},
        {"a monitor 16:10 in its place",
         {{1, true, {wxga}}, {2, false, {}}},
         false,
         1,
         {107, 0, 1066, 800}},
        {"the monitor moved to the other output",
         {{1, false, {}}, {2, true, {wxga}}},
         false,
         2,
         {107, 0, 1066, 800}},
        {"the monitor unplugged", {{1, false, {}}, {2, false, {}}}, false, std::nullopt, {}},
        {"the device gone: no outputs", {}, false, std::nullopt, {}},
    };
    const auto first = host::choose_output(before);
    ASSERT_TRUE(first.has_value());
    const std::uint32_t shown = before[first->output].id;
    const OutputMode shown_mode = before[first->output].modes[first->mode];
    for (const Case& c : cases) {
        const auto choice = host::choose_output(c.after, shown);
        ASSERT_EQ(c.output.has_value(), choice.has_value()) << c.what;
        if (!choice) {
            continue;
        }
        const OutputInfo& output = c.after[choice->output];
        const OutputMode& mode = output.modes[choice->mode];
        EXPECT_EQ(*c.output, output.id) << c.what;
        EXPECT_EQ(c.stays, output.id == shown && mode == shown_mode) << c.what;
        const host::ViewRect view = host::fit_4_3(mode.width, mode.height);
        EXPECT_EQ(c.view.x, view.x) << c.what;
        EXPECT_EQ(c.view.y, view.y) << c.what;
        EXPECT_EQ(c.view.width, view.width) << c.what;
        EXPECT_EQ(c.view.height, view.height) << c.what;
    }
}

TEST(ConsoleOutput, TheControllerThatDrivesItElseTheFirstItCanUse) {
    EXPECT_EQ(2, host::choose_crtc(2, {0b0001}, 3));
    EXPECT_EQ(1, host::choose_crtc(std::nullopt, {0b0000, 0b0110}, 3));
    EXPECT_EQ(std::nullopt, host::choose_crtc(std::nullopt, {0b1000}, 3)); // no such controller
    EXPECT_EQ(std::nullopt, host::choose_crtc(std::nullopt, {}, 3));
}

// Nearest pixels from the screen's own size up, every screen pixel covered by the
// monitor pixels of its run down.
TEST(Letterbox, SpansAreNearestEnlargedAndCoverEveryPixelShrunk) {
    const auto doubled = host::source_spans(1280, 640);
    EXPECT_EQ(0, doubled[0].first);
    EXPECT_EQ(0, doubled[1].first);
    EXPECT_EQ(639, doubled[1279].first);

    const auto stretched = host::source_spans(1080, 400); // 640x400 on 1440x1080
    int rows_shown = 0;
    for (std::size_t d = 0; d < stretched.size(); ++d) {
        EXPECT_EQ(1, stretched[d].end - stretched[d].first);
        if (d == 0 || stretched[d].first != stretched[d - 1].first) {
            EXPECT_EQ(rows_shown, stretched[d].first) << "monitor row " << d;
            ++rows_shown;
        }
    }
    EXPECT_EQ(400, rows_shown);

    const auto shrunk = host::source_spans(300, 640);
    EXPECT_EQ(0, shrunk.front().first);
    EXPECT_EQ(640, shrunk.back().end);
    for (std::size_t d = 1; d < shrunk.size(); ++d) {
        EXPECT_EQ(shrunk[d - 1].end, shrunk[d].first) << "monitor column " << d;
    }
}

// A buffer drawn every other frame lacks what changed in both frames since, and the
// rows between; the buffer just drawn lacks nothing.
TEST(StaleRows, EachBufferLacksWhatChangedSinceItWasDrawn) {
    using host::RowSpan;
    EXPECT_EQ((RowSpan{10, 40}), host::merge_rows({10, 20}, {30, 40}));
    EXPECT_EQ((RowSpan{5, 25}), host::merge_rows({10, 20}, {5, 25}));
    EXPECT_EQ((RowSpan{30, 40}), host::merge_rows({}, {30, 40}));
    EXPECT_EQ((RowSpan{10, 20}), host::merge_rows({10, 20}, {7, 7})); // nothing changed
    EXPECT_TRUE(host::merge_rows({3, 3}, {9, 2}).empty());

    host::StaleRows stale;
    stale.all(400); // both buffers new
    EXPECT_EQ((RowSpan{0, 400}), stale.take(1));
    stale.changed({10, 20});
    EXPECT_EQ((RowSpan{0, 400}), stale.take(0)); // never drawn yet: every row
    stale.changed({30, 40});
    EXPECT_EQ((RowSpan{10, 40}), stale.take(1)); // the frame before's rows too
    EXPECT_EQ(RowSpan{}, stale.take(1));
    stale.changed({0, 0});
    EXPECT_EQ((RowSpan{30, 40}), stale.take(0));
    stale.all(480); // another mode
    EXPECT_EQ((RowSpan{0, 480}), stale.take(0));
    EXPECT_EQ((RowSpan{0, 480}), stale.take(1));
}

struct Monitor {
    int width, height;
    std::vector<std::uint32_t> pixels;
    Monitor(int w, int h)
        : width(w), height(h), pixels(static_cast<std::size_t>(w * h), 0xABCDEF) {}
    host::MonitorBuffer buffer() {
        return {reinterpret_cast<std::uint8_t*>(pixels.data()), width, height, width * 4};
    }
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// A 4x2 screen, each pixel its own colour, on an 8x6 monitor: a 8x6 view doubles it
// across and triples it down.
TEST(Letterbox, DrawsCrispPixelsIntoTheViewAndOnlyTheRowsAsked) {
    std::vector<std::uint8_t> rgb;
    for (int i = 0; i < 8; ++i) {
        rgb.insert(rgb.end(), {static_cast<std::uint8_t>(i), 0x10, 0x20});
    }
    Monitor monitor(10, 6);
    host::Letterbox letterbox;
    const host::ViewRect view{1, 0, 8, 6};
    letterbox.draw(rgb.data(), 4, 2, 1, 2, view, monitor.buffer()); // the second row only
    EXPECT_EQ(0xABCDEFu, monitor.at(1, 2)); // the first row's monitor rows: untouched
    EXPECT_EQ(0x041020u, monitor.at(1, 3));
    EXPECT_EQ(0x041020u, monitor.at(2, 5));
    EXPECT_EQ(0x071020u, monitor.at(8, 5));
    EXPECT_EQ(0xABCDEFu, monitor.at(0, 5)); // the bars: untouched
    EXPECT_EQ(0xABCDEFu, monitor.at(9, 5));

    letterbox.draw(rgb.data(), 4, 2, 0, 2, view, monitor.buffer());
    EXPECT_EQ(0x001020u, monitor.at(1, 0));
    EXPECT_EQ(0x011020u, monitor.at(3, 2));
}

TEST(Letterbox, AveragesWhereTheScreenIsShownSmaller) {
    // 4x2, a black and a white pixel in turn, on a 2x1 view: every monitor pixel grey.
    std::vector<std::uint8_t> rgb;
    for (int i = 0; i < 8; ++i) {
        const std::uint8_t v = (i % 2 == 0) ? 0 : 200;
        rgb.insert(rgb.end(), {v, v, v});
    }
    Monitor monitor(2, 1);
    host::Letterbox letterbox;
    letterbox.draw(rgb.data(), 4, 2, 0, 2, host::ViewRect{0, 0, 2, 1}, monitor.buffer());
    EXPECT_EQ(0x646464u, monitor.at(0, 0));
    EXPECT_EQ(0x646464u, monitor.at(1, 0));
}

struct ConsoleKeyCase {
    const char* what;
    std::uint32_t keysym;
    const char* text;
    bool ctrl, alt;
    std::vector<std::pair<int, int>> codes; // ascii, scan
};

TEST(ConsoleKeys, KeysGiveTheCodesThePcKeyboardGave) {
    const ConsoleKeyCase cases[] = {
        {"Esc", XKB_KEY_Escape, "\x1b", false, false, {{27, 0}}},
        {"Enter", XKB_KEY_Return, "\r", false, false, {{13, 0}}},
        {"the keypad's Enter", XKB_KEY_KP_Enter, "\r", false, false, {{13, 0}}},
        {"Backspace", XKB_KEY_BackSpace, "\b", false, false, {{8, 0}}},
        {"Shift-Tab", XKB_KEY_ISO_Left_Tab, "\t", false, false, {{9, 0}}},
        {"up", XKB_KEY_Up, "", false, false, {{0, 0x48}}},
        {"the keypad's PgDn, Num Lock off", XKB_KEY_KP_Next, "", false, false, {{0, 0x51}}},
        {"the keypad's 3, Num Lock on", XKB_KEY_KP_3, "3", false, false, {{'3', 0}}},
        {"F10", XKB_KEY_F10, "", false, false, {{0, 0x44}}},
        {"F11, which the PC had not", XKB_KEY_F11, "", false, false, {}},
        {"a letter", XKB_KEY_a, "a", false, false, {{'a', 0}}},
        {"space", XKB_KEY_space, " ", false, false, {{' ', 0}}},
        {"é on a French keyboard", XKB_KEY_eacute, "\xC3\xA9", false, false, {{0x82, 0}}},
        {"€, not in code page 437", XKB_KEY_EuroSign, "\xE2\x82\xAC", false, false, {}},
        {"Shift alone", XKB_KEY_Shift_L, "", false, false, {}},
        {"Ctrl-A", XKB_KEY_a, "\x01", true, false, {}},
        {"Alt-Esc", XKB_KEY_Escape, "\x1b", false, true, {}},
        // The kiosk's keyboard is the visitors': no key of it ends the kiosk at once.
        {"Ctrl-C", XKB_KEY_c, "\x03", true, false, {}},
        {"Ctrl-C with Caps Lock", XKB_KEY_C, "\x03", true, false, {}},
        {"Ctrl-Alt-Del", XKB_KEY_Delete, "", true, true, {}},
    };
    for (const ConsoleKeyCase& c : cases) {
        std::vector<std::pair<int, int>> codes;
        bool interrupt = false;
        for (const host::HostInput& input :
             host::console_key_inputs(c.keysym, c.text, c.ctrl, c.alt)) {
            if (const auto* key = std::get_if<host::KeyInput>(&input)) {
                codes.emplace_back(key->ascii, key->scan);
            }
            interrupt = interrupt || std::holds_alternative<host::InterruptInput>(input);
        }
        EXPECT_EQ(c.codes, codes) << c.what;
        EXPECT_FALSE(interrupt) << c.what;
    }
}

} // namespace
