// The kiosk's screen with a place chosen: the clicks of the script are those the
// kiosk's map hit test answers with that place, and a headless run of the demo kiosk
// with them shows each choice differently.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "demo/demo_kiosk.h"
#include "edit/kiosk_screen.h"
#include "preview/kiosk_run.h"
#include "support/tool_error.h"
#include "tools/support/demo_copy.h"

namespace {

using namespace tool;

struct Click {
    int x, y;
};

// The script's clicks after the one that ends the show.
std::vector<Click> clicks_of(const std::string& script) {
    std::istringstream lines(script);
    std::vector<Click> clicks;
    std::string word;
    bool show_ended = false;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        Click c{};
        if (words >> word && word == "click" && words >> c.x >> c.y) {
            if (show_ended) {
                clicks.push_back(c);
            }
            show_ended = true;
        }
    }
    return clicks;
}

bool responds(const ScreenRect& r, Click c) {
    return c.x >= r.left - 2 && c.x <= r.right + 1 && c.y >= r.top - 2 && c.y <= r.bottom + 1;
}

// top, left, bottom, right
const ScreenRect FIRST{100, 100, 120, 120};
const ScreenRect APART{40, 40, 60, 60};
const ScreenRect SAME_TOP{100, 150, 120, 170}; // shares top and bottom with FIRST
const ScreenRect UNDER{30, 30, 80, 80};        // covers part of OVER below
const ScreenRect OVER{60, 60, 70, 90};
const Click NEXT_IMAGE{323, 197};

TEST(KioskScreen, ClicksChooseThePlaceAsTheKiosksHitTestWould) {
    struct Case {
        const char* what;
        std::vector<ScreenPlace> places;
        int place, picture;
        std::vector<ScreenRect> route; // the outline each map click lands in
        int steps;                     // clicks on "  Next Image  "
    };
    const std::vector<Case> cases{
        {"none chosen: the browser as the show leaves it", {{FIRST, 1}}, -1, 0, {}, 0},
        {"the first place is current already", {{FIRST, 2}, {APART, 1}}, 0, 0, {}, 0},
        {"its second picture: one step", {{FIRST, 2}, {APART, 1}}, 0, 1, {}, 1},
        {"a place apart: one click in it", {{FIRST, 1}, {APART, 1}}, 1, 0, {APART}, 0},
        {"its third picture", {{FIRST, 1}, {APART, 3}}, 1, 2, {APART}, 2},
        {"a bound shared with the current: through another place",
         {{FIRST, 1}, {SAME_TOP, 1}, {APART, 1}},
         1,
         0,
         {APART, SAME_TOP},
         0},
        {"partly covered by an earlier place: clicked where that one is not",
         {{FIRST, 1}, {UNDER, 1}, {OVER, 1}},
         2,
         0,
         {OVER},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string script = screen_script(c.places, c.place, c.picture);
        EXPECT_EQ(0u, script.find("wait 15\nclick 300 300\n")) << script;
        const std::vector<Click> clicks = clicks_of(script);
        ASSERT_EQ(c.route.size() + static_cast<std::size_t>(c.steps), clicks.size()) << script;
        for (std::size_t i = 0; i < c.route.size(); ++i) {
            EXPECT_TRUE(responds(c.route[i], clicks[i])) << clicks[i].x << " " << clicks[i].y;
            for (const ScreenPlace& p : c.places) {
                if (!(p.outline == c.route[i])) {
                    EXPECT_FALSE(responds(p.outline, clicks[i]))
                        << clicks[i].x << " " << clicks[i].y;
                }
            }
        }
        for (std::size_t i = c.route.size(); i < clicks.size(); ++i) {
            EXPECT_EQ(NEXT_IMAGE.x, clicks[i].x);
            EXPECT_EQ(NEXT_IMAGE.y, clicks[i].y);
        }
    }
}

TEST(KioskScreen, SaysWhyAChoiceHasNoScreen) {
    struct Case {
        const char* what;
        std::vector<ScreenPlace> places;
        int place, picture;
    };
    const std::vector<Case> cases{
        {"a place without pictures has no entry", {{FIRST, 1}, {APART, 0}}, 1, 0},
        {"a picture it does not have", {{FIRST, 1}, {APART, 2}}, 1, 2},
        {"a place beyond the list", {{FIRST, 1}}, 3, 0},
        // Left of 3: the kiosk's unsigned test never answers it.
        {"an outline at the map's left edge", {{FIRST, 1}, {{50, 1, 60, 20}, 1}}, 1, 0},
        // It shares its top with the only other place.
        {"no place to go round by", {{FIRST, 1}, {SAME_TOP, 1}}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(screen_script(c.places, c.place, c.picture), ToolError);
    }
}

#ifdef VGAKIOSK_BINARY

TEST(KioskScreen, AHeadlessRunOfTheDemoShowsEachChoice) {
    const tool_tests::TempDir dir;
    const tool_tests::DemoCopy demo = tool_tests::copy_demo(dir);
    // The demo's first two places, Port Merrow and Lighthouse Point, two pictures each.
    const std::vector<ScreenPlace> places{{{175, 140, 189, 158}, 2}, {{118, 197, 134, 211}, 2}};
    std::set<std::vector<std::uint8_t>> screens;
    for (const auto& [place, picture] : std::vector<std::pair<int, int>>{{-1, 0}, {1, 0}, {1, 1}}) {
        const KioskRun run = run_kiosk_script(
            VGAKIOSK_BINARY, demo.kiosk, demo::MAP_NAME, demo::CATALOGUE_NAME, 1,
            screen_script(places, place, picture), dir.path(), std::chrono::seconds(60));
        ASSERT_TRUE(run.snapshot) << run.output;
        EXPECT_EQ(640, run.screen.width);
        EXPECT_EQ(480, run.screen.height);
        screens.insert(run.screen.rgb);
    }
    EXPECT_EQ(3u, screens.size()) << "two choices showed the same screen";
}

#endif

} // namespace
