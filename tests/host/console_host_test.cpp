// The console host's choices that need no display: the output and mode, the display
// controller, the screen drawn into the monitor's buffer, the keys.
#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon-keysyms.h>

#include <variant>

#include "host/console/console_keys.h"
#include "host/console/letterbox.h"
#include "host/console/output_choice.h"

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
        {"nothing connected", {{false, {vga}}, {false, {}}}, std::nullopt},
        {"connected without modes", {{true, {}}}, std::nullopt},
        {"the preferred mode, not the largest", {{true, {full_hd, native, vga}}}, {{0, 1}}},
        {"no preferred mode: the largest, fastest",
         {{true, {vga, full_hd, full_hd_fast}}},
         {{0, 2}}},
        {"the first connected output",
         {{false, {native}}, {true, {vga}}, {true, {native}}},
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
