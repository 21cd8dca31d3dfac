// One click acts once, however long the button is held and wherever its release
// falls among the readings of one pass of the browsing loop. Each table clicks a
// target with every press length from 95 to 115 ms, which covers a whole pass of the
// loop with the button down in 1 ms steps, and reads from the trace what each click
// did: the text files that a selection, a step or the browser's return opens, and
// the picture that a view opens.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "blackbox/browser_buttons.h"
#include "blackbox/kiosk_fixture.h"

namespace {

using blackbox::Kiosk;
using blackbox::NEXT_IMAGE, blackbox::PREVIOUS_IMAGE, blackbox::SHOW_IMAGE;
using blackbox::Place;
using blackbox::Point;

constexpr int SHORTEST_PRESS_MS = 95;
constexpr int LONGEST_PRESS_MS = 115;
constexpr int CLICK_SPACING_MS = 400;
// Entry 1's hold of the attract show, where a click brings the browser.
constexpr int ENTRY_1_HELD_MS = 13000;

// A place of 23 pictures (entries 0 to 22), a region (23) and a town inside it (24)
// that shares no bound with it.
constexpr int SERIES_LAST = 22, REGION = 23, TOWN = 24;
std::vector<Place> places() {
    std::vector<Place> result(SERIES_LAST + 1, Place{40, 20, 80, 70});
    result.push_back({150, 100, 250, 220});
    result.push_back({180, 140, 210, 180});
    return result;
}

constexpr Point IN_TOWN{160, 195}; // inside the region's hit area too

std::string text_of(int entry) {
    return blackbox::text_file(entry);
}
std::string picture_of(int entry) {
    return blackbox::picture_file(entry);
}

// A script of presses at chosen instants, each held for its own length.
class PressScript {
  public:
    PressScript() {
        text_ << "wait " << ENTRY_1_HELD_MS / 1000 << "\nclick\n";
        now_ms_ = ENTRY_1_HELD_MS + 100;
        next_ms_ = ENTRY_1_HELD_MS + 1000;
    }

    // A press at p held for ms milliseconds, the next one CLICK_SPACING_MS later.
    void press(Point p, int ms, std::vector<std::string> opens) {
        wait_until(next_ms_);
        text_ << "move " << p.x << ' ' << p.y << "\ndown\n";
        presses_.push_back({now_ms_, std::move(opens)});
        wait_until(now_ms_ + ms);
        text_ << "up\n";
        next_ms_ += CLICK_SPACING_MS;
    }

    std::string script() {
        wait_until(next_ms_);
        return text_.str();
    }

    // For each press, in order, the files opened from its instant to the next press.
    struct Press {
        long at_ms;
        std::vector<std::string> opens; // as expected
    };
    const std::vector<Press>& presses() const { return presses_; }

  private:
    void wait_until(long ms) {
        if (ms > now_ms_) {
            text_ << "wait " << (ms - now_ms_) / 1000 << '.'
                  << std::to_string(1000 + (ms - now_ms_) % 1000).substr(1) << '\n';
            now_ms_ = ms;
        }
    }

    std::ostringstream text_;
    long now_ms_ = 0;
    long next_ms_ = 0;
    std::vector<Press> presses_;
};

struct Opened {
    long at_ms;
    std::string name;
};

// The "file-open NAME ok" lines of a trace.
std::vector<Opened> files_opened(const std::string& trace) {
    std::vector<Opened> opened;
    std::istringstream lines(trace);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        long at = 0;
        std::string event, name, result;
        if (words >> at >> event >> name >> result && event == "file-open" && result == "ok") {
            opened.push_back({at, name});
        }
    }
    return opened;
}

// Runs the clicks and compares, press by press, what each one opened.
void expect_each_click_acts_once(PressScript& clicks, const char* adapter = "1") {
    const Kiosk kiosk(places());
    const blackbox::RunResult run = kiosk.run_traced(clicks.script(), adapter);
    ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
    const std::vector<Opened> opened = files_opened(kiosk.trace());
    const auto& presses = clicks.presses();
    for (std::size_t i = 0; i < presses.size(); ++i) {
        const long from = presses[i].at_ms;
        const long to = i + 1 < presses.size() ? presses[i + 1].at_ms : from + CLICK_SPACING_MS;
        std::vector<std::string> got;
        for (const Opened& o : opened) {
            if (o.at_ms >= from && o.at_ms < to) {
                got.push_back(o.name);
            }
        }
        EXPECT_EQ(got, presses[i].opens) << "press " << i << " at " << from << " ms";
    }
}

int press_length(int i) {
    return SHORTEST_PRESS_MS + i;
}
constexpr int LENGTHS = LONGEST_PRESS_MS - SHORTEST_PRESS_MS + 1;

TEST(OneClickActsOnce, NextImageThenPreviousImageStepOneEntryEach) {
    PressScript clicks;
    for (int i = 0; i < LENGTHS; ++i) {
        clicks.press(NEXT_IMAGE, press_length(i), {text_of(i + 1)});
    }
    for (int i = 0; i < LENGTHS; ++i) {
        clicks.press(PREVIOUS_IMAGE, press_length(i), {text_of(LENGTHS - 1 - i)});
    }
    expect_each_click_acts_once(clicks);
}

// The town lies inside the region's hit area: a click there selects the region,
// and the next the town, which the region's bounds no longer pass over.
TEST(OneClickActsOnce, APlaceInsideAnotherSelectsOnePlaceAClick) {
    PressScript clicks;
    for (int i = 0; i < LENGTHS; ++i) {
        clicks.press(IN_TOWN, press_length(i), {text_of(i % 2 == 0 ? REGION : TOWN)});
    }
    expect_each_click_acts_once(clicks);
}

struct ViewEnd {
    const char* name;
    Point at;
};

class OneClickEndsAView : public testing::TestWithParam<std::tuple<ViewEnd, const char*>> {};

// From entry 1, in the middle of its series, Show Image opens the picture, and the
// click that ends the view brings the browser back and does nothing more, on any
// button or place.
TEST_P(OneClickEndsAView, AndDoesNothingElse) {
    const auto& [end, adapter] = GetParam();
    PressScript clicks;
    clicks.press(NEXT_IMAGE, 100, {text_of(1)});
    for (int i = 0; i < LENGTHS; ++i) {
        clicks.press(SHOW_IMAGE, press_length(i), {picture_of(1)});
        clicks.press(end.at, press_length(i), {text_of(1)});
    }
    expect_each_click_acts_once(clicks, adapter);
}

INSTANTIATE_TEST_SUITE_P(Targets, OneClickEndsAView,
                         testing::Combine(testing::Values(ViewEnd{"show_image", SHOW_IMAGE},
                                                          ViewEnd{"previous_image", PREVIOUS_IMAGE},
                                                          ViewEnd{"next_image", NEXT_IMAGE},
                                                          ViewEnd{"a_place", IN_TOWN}),
                                          testing::Values("0", "1", "2")),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_adapter" +
                                    std::get<1>(info.param);
                         });

} // namespace
