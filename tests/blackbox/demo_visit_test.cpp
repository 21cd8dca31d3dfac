// The demo kiosk, as the tools write it, through set-up, the attract show, a visit
// to every place and the return of the attract show, on each adapter.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "blackbox/catalogue_places.h"
#include "blackbox/harness.h"

namespace blackbox {
namespace {

// A visitor who ends the attract show, then for every place clicks it on the map,
// views its picture, comes back and steps to its next picture; then leaves.
std::string visit_every_place(const std::vector<Rectangle>& places) {
    std::ostringstream script;
    script << "wait 20\nclick 300 200\nwait 1\n";
    for (const Rectangle& place : places) {
        script << "click " << (place.left + place.right) / 2 << ' '
               << (place.top + place.bottom) / 2 << "\nwait 1\n"
               << "click 300 70\nwait 2\n"   // Show Image
               << "click 300 70\nwait 1\n"   // back to the browser
               << "click 300 200\nwait 1\n"; // Next Image
    }
    script << "snapshot browsing.ppm\n"
           << "wait 320\nsnapshot attract.ppm\n";
    return script.str();
}

class DemoVisit : public ::testing::TestWithParam<const char*> {};

TEST_P(DemoVisit, RunsWithoutAnyError) {
    KioskDir dir;
    std::filesystem::copy(demo_kiosk() / "kiosk", dir.path());
    const std::vector<Rectangle> places = read_places(dir.file("catalogue.txt"));
    ASSERT_GE(places.size(), 12u);

    const RunResult run =
        run_headless(dir, visit_every_place(places), {"island.vga", "catalogue.txt", GetParam()});
    EXPECT_EQ(0, run.exit_status);
    EXPECT_EQ("Program terminated by user...", run.out);
    EXPECT_EQ("", run.err);

    const auto browsing = read_image(dir.file("browsing.ppm"));
    ASSERT_TRUE(browsing.has_value());
    EXPECT_EQ(640, browsing->width);
    EXPECT_EQ(480, browsing->height);
    const auto attract = read_image(dir.file("attract.ppm"));
    ASSERT_TRUE(attract.has_value());
    EXPECT_EQ(std::string(GetParam()) == "0" ? 320 : 640, attract->width);
}

INSTANTIATE_TEST_SUITE_P(Adapters, DemoVisit, ::testing::Values("0", "1", "2"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string("adapter") + info.param;
                         });

} // namespace
} // namespace blackbox
