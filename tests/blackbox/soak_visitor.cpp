#include "blackbox/soak_visitor.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "blackbox/sample_kiosk.h"
#include "blackbox/timed_script.h"

namespace blackbox {

namespace {

// The sample kiosk's four entries, then a series of three pictures, and a region
// with a town inside it that shares no bound with it.
const std::vector<std::string> SOAK_RECTANGLES = {
    "40,20,80,60",     "40,20,80,60",     "100,100,140,150", "180,30,220,90",  "100,160,140,220",
    "100,160,140,220", "100,160,140,220", "150,120,250,225", "180,150,210,190"};

Point centre(int entry) {
    int top = 0, left = 0, bottom = 0, right = 0;
    std::sscanf(SOAK_RECTANGLES.at(entry).c_str(), "%d,%d,%d,%d", &top, &left, &bottom, &right);
    return {(left + right) / 2, (top + bottom) / 2};
}

// A left click lasts from a quick tap to a slow press, in whole milliseconds.
constexpr int SHORTEST_CLICK_MS = 40, LONGEST_CLICK_MS = 250;
// What a click does comes within a few passes of the browsing loop after its release.
constexpr std::int64_t CLICK_SETTLES_MS = 50;

class Visitor {
  public:
    Visitor(unsigned seed, double end) : random_(seed), end_(end) {}

    // A minute into the first attract show, a visitor who uses everything once.
    void first_visit() {
        t_ = 60;
        for (Point p : {centre(2), centre(0), NEXT_IMAGE, PREVIOUS_IMAGE, SHOW_IMAGE, centre(3),
                        centre(4), NEXT_IMAGE, NEXT_IMAGE, centre(8), centre(8)}) {
            click(p);
            pause(2, 5);
        }
    }

    // One session: the first click ends the attract show (or, while browsing, lands
    // where it lands), then actions a few seconds apart; then the visitor leaves.
    void visit() {
        const int actions = between(1, 25);
        click(anywhere());
        for (int i = 0; i < actions && t_ < end_; ++i) {
            pause(0.5, 15);
            act();
        }
    }

    // Nobody comes for a while: often past the 300-second idle limit.
    void leave() { pause(chance(0.5) ? 1 : 301, chance(0.5) ? 120 : 900); }

    bool over() const { return t_ >= end_; }
    SoakVisit visit_so_far() const { return {script_.text(end_), presses_}; }

  private:
    void act() {
        switch (between(0, 9)) {
        case 0:
        case 1:
            click(centre(between(0, static_cast<int>(SOAK_RECTANGLES.size()) - 1)));
            break;
        case 2:
            click(NEXT_IMAGE);
            break;
        case 3:
            click(PREVIOUS_IMAGE);
            break;
        case 4: // a picture view, left with a click on a target or anywhere
            click(SHOW_IMAGE);
            pause(1, 40);
            click(target_or_anywhere());
            break;
        case 5:
            click(anywhere());
            break;
        case 6:
            at("move " + point(anywhere()));
            at("rclick");
            break;
        case 7: // a press held down
            press(anywhere(), between(1000, 10000));
            break;
        case 8: // keys other than Esc do nothing, wherever they are read
            at(std::string("key ") + static_cast<char>(between('a', 'z')));
            break;
        default:
            at("move " + point(anywhere()));
            break;
        }
    }

    void click(Point p) { press(p, between(SHORTEST_CLICK_MS, LONGEST_CLICK_MS)); }

    // The left button down at p for ms milliseconds.
    void press(Point p, int ms) {
        if (!at("move " + point(p)) || !at("down")) {
            return;
        }
        const std::int64_t down = script_.now_ms();
        t_ += ms / 1000.0;
        if (at("up")) {
            presses_.push_back({down, script_.now_ms()});
        }
    }

    bool at(const std::string& command) {
        if (t_ >= end_) {
            return false;
        }
        script_.at(t_, command);
        t_ = static_cast<double>(script_.now_ms()) / 1000.0;
        return true;
    }

    void pause(double shortest, double longest) {
        t_ += std::uniform_real_distribution<double>(shortest, longest)(random_);
    }

    int between(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random_);
    }
    bool chance(double p) { return std::bernoulli_distribution(p)(random_); }
    Point anywhere() { return {between(0, 639), between(0, 479)}; }
    Point target_or_anywhere() {
        switch (between(0, 4)) {
        case 0:
            return SHOW_IMAGE;
        case 1:
            return PREVIOUS_IMAGE;
        case 2:
            return NEXT_IMAGE;
        case 3:
            return centre(between(0, static_cast<int>(SOAK_RECTANGLES.size()) - 1));
        default:
            return anywhere();
        }
    }
    static std::string point(Point p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

    std::mt19937_64 random_;
    double end_;
    double t_ = 0;
    TimedScript script_;
    std::vector<LeftPress> presses_;
};

bool starts_with(const std::string& text, std::string_view start) {
    return text.compare(0, start.size(), start) == 0;
}

bool ends_with(const std::string& text, std::string_view end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

void write_soak_kiosk(const KioskDir& dir) {
    write_sample_kiosk(dir);
    std::string catalogue = std::to_string(SOAK_RECTANGLES.size() - 1) + "\n";
    for (std::size_t n = 0; n < SOAK_RECTANGLES.size(); ++n) {
        const std::string stem = "p" + std::to_string(n);
        catalogue += SOAK_RECTANGLES[n] + "\n" + stem + ".vga\n";
        if (n >= SAMPLE_ENTRIES) {
            dir.write_bytes(stem + ".vga", sample_picture(static_cast<int>(n)));
            dir.write_text(stem + ".txt", "Entry " + std::to_string(n) + "\r\nAnother place.\r\n");
        }
    }
    dir.write_text(SAMPLE_CATALOGUE, catalogue);
}

SoakVisit soak_visitor(unsigned seed, double hours) {
    Visitor visitor(seed, hours * 3600);
    visitor.first_visit();
    visitor.leave();
    while (!visitor.over()) {
        visitor.visit();
        visitor.leave();
    }
    return visitor.visit_so_far();
}

std::vector<std::string> click_events() {
    return {"mode-set ", "file-open "};
}

// Walks the events in order beside the presses. The browser is on screen after a
// mode set of 12h; there, the opening of a picture is a view (or the attract show's
// return, which no click that acted can meet, since acting restarts the idle
// period), and the opening of a text file a selection or a step, unless it is the
// one that lists the current entry when the browser comes back.
ClickTally tally_clicks(const std::vector<LeftPress>& presses,
                        const std::vector<TraceLine>& events) {
    ClickTally tally;
    bool browser = false;
    bool coming_back = false; // the browser is back, its text not yet listed
    std::size_t next = 0;
    for (std::size_t i = 0; i < presses.size(); ++i) {
        const LeftPress& press = presses[i];
        std::int64_t owned_until = press.up_ms + CLICK_SETTLES_MS;
        if (i + 1 < presses.size()) {
            owned_until = std::min(owned_until, presses[i + 1].down_ms);
        }
        int acts = 0;
        for (; next < events.size() && events[next].at_ms < owned_until; ++next) {
            const std::string& event = events[next].event;
            const bool owned = events[next].at_ms >= press.down_ms;
            if (starts_with(event, "mode-set ")) {
                const bool to_browser = starts_with(event, "mode-set 12");
                if (to_browser && !browser && owned) {
                    ++acts;
                    ++tally.pictures_ended;
                }
                coming_back = to_browser && !browser;
                browser = to_browser;
            } else if (browser && ends_with(event, " ok")) {
                const bool text = ends_with(event, "txt ok");
                if (text && coming_back) {
                    coming_back = false;
                } else if (owned) {
                    ++acts;
                    ++(text ? tally.selections_and_steps : tally.views_opened);
                }
            }
        }
        ++tally.clicks;
        tally.no_effect += acts == 0;
        if (acts > 1) {
            ++tally.acted_twice_or_more;
            if (tally.first_double_ms < 0) {
                tally.first_double_ms = press.down_ms;
            }
        }
        const long length = static_cast<long>(press.up_ms - press.down_ms);
        tally.shortest_press_ms = i == 0 ? length : std::min(tally.shortest_press_ms, length);
        tally.longest_press_ms = std::max(tally.longest_press_ms, length);
    }
    return tally;
}

} // namespace blackbox
