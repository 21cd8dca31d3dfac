#include "edit/kiosk_screen.h"

#include <cstdlib>
#include <optional>

#include "support/tool_error.h"

namespace tool {

namespace {

// Where the pointer reaches while the browser is shown.
constexpr int REACH_LEFT = 1, REACH_RIGHT = 600, REACH_TOP = 22, REACH_BOTTOM = 250;

// The browser's hold ends within 12 s of the start and the show's first held picture
// within 17: a click at 15 s ends the show.
constexpr const char* THROUGH_THE_SHOW = "wait 15\nclick 300 300\nwait 1\n";

// "  Next Image  ": one click, one picture on.
constexpr const char* NEXT_IMAGE = "click 323 197\nwait 1\n";

struct Point {
    int x, y;
};

bool in_hit_area(const ScreenRect& r, int x, int y) {
    return x >= r.left - 2 && x <= r.right + 1 && y >= r.top - 2 && y <= r.bottom + 1;
}

// The entry a click at (x, y) selects while entry current is current, or -1: the
// first in catalogue order whose hit area holds the point and that shares no bound
// with the current one.
int selected_by(const std::vector<ScreenRect>& entries, int current, int x, int y) {
    const ScreenRect& now = entries[static_cast<std::size_t>(current)];
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ScreenRect& r = entries[i];
        // Below 3 the kiosk's unsigned test never holds.
        if (r.left < 3 || r.top < 3 || !in_hit_area(r, x, y)) {
            continue;
        }
        if (r.top == now.top || r.left == now.left || r.bottom == now.bottom ||
            r.right == now.right) {
            continue;
        }
        return static_cast<int>(i);
    }
    return -1;
}

// The click that makes entry target current from entry current: one that no other
// entry's hit area holds where there is one (a press lasts several passes of the
// loop), nearest the outline's middle.
std::optional<Point> click_for(const std::vector<ScreenRect>& entries, int current, int target) {
    const ScreenRect& r = entries[static_cast<std::size_t>(target)];
    const int mx = (r.left + r.right) / 2, my = (r.top + r.bottom) / 2;
    std::optional<Point> best;
    long best_score = 0;
    for (int y = std::max(r.top - 2, REACH_TOP); y <= std::min(r.bottom + 1, REACH_BOTTOM); ++y) {
        for (int x = std::max(r.left - 2, REACH_LEFT); x <= std::min(r.right + 1, REACH_RIGHT);
             ++x) {
            if (selected_by(entries, current, x, y) != target) {
                continue;
            }
            bool shared = false;
            for (std::size_t i = 0; i < entries.size() && !shared; ++i) {
                shared = !(entries[i] == r) && in_hit_area(entries[i], x, y);
            }
            const long score = (shared ? 1000000L : 0L) + std::abs(x - mx) + std::abs(y - my);
            if (!best || score < best_score) {
                best = Point{x, y};
                best_score = score;
            }
        }
    }
    return best;
}

std::string click(Point p) {
    return "click " + std::to_string(p.x) + " " + std::to_string(p.y) + "\nwait 1\n";
}

} // namespace

std::string screen_script(const std::vector<ScreenPlace>& places, int place, int picture) {
    std::vector<ScreenRect> entries;
    std::vector<int> first_entry;
    for (const ScreenPlace& p : places) {
        first_entry.push_back(static_cast<int>(entries.size()));
        entries.insert(entries.end(), static_cast<std::size_t>(p.pictures), p.outline);
    }
    std::string script = THROUGH_THE_SHOW;
    if (place < 0) {
        return script;
    }
    if (place >= static_cast<int>(places.size()) ||
        places[static_cast<std::size_t>(place)].pictures == 0) {
        throw ToolError("the kiosk has no entry for this place until it has a picture");
    }
    const ScreenPlace& chosen = places[static_cast<std::size_t>(place)];
    if (picture >= chosen.pictures) {
        throw ToolError("the kiosk has no entry for this picture");
    }
    const int target = first_entry[static_cast<std::size_t>(place)];
    // Entry 0 is current when the show ends; a place that shares a bound with it is
    // reached through another place.
    if (target != 0 && !(entries[0] == entries[static_cast<std::size_t>(target)])) {
        if (const auto direct = click_for(entries, 0, target)) {
            script += click(*direct);
        } else {
            bool found = false;
            for (std::size_t k = 0; k < places.size() && !found; ++k) {
                if (places[k].pictures == 0 || static_cast<int>(k) == place) {
                    continue;
                }
                const auto there = click_for(entries, 0, first_entry[k]);
                const auto back = click_for(entries, first_entry[k], target);
                if (there && back) {
                    script += click(*there) + click(*back);
                    found = true;
                }
            }
            if (!found) {
                throw ToolError("no click on the kiosk's map chooses this place: other places "
                                "share its bounds or cover it");
            }
        }
    }
    for (int step = 0; step < std::max(picture, 0); ++step) {
        script += NEXT_IMAGE;
    }
    return script;
}

} // namespace tool
