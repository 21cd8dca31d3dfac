/*
 * Runs make_preview on a freshly written demo, once whole and once with a file taken away. The
 * tests need the path of the kiosk program, so without VGAKIOSK_BINARY nothing here is compiled.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "demo_kiosk.h"
#include "preview.h"
#include "temp_dir.h"

#ifdef VGAKIOSK_BINARY

namespace {

using namespace tool;
using tool_tests::TempDir;

TEST(Preview, ShowsTheBrowserTheKioskDrawsAndEveryEntry) {
    const TempDir dir;
    demo::write_demo_kiosk(dir.path());
    const Preview preview =
        make_preview({dir.path(), demo::MAP_NAME, demo::CATALOGUE_NAME, VGAKIOSK_BINARY});
    EXPECT_TRUE(preview.kiosk_output.empty()) << preview.kiosk_output;
    EXPECT_EQ(1280, preview.sheet.width);
    // The title bar left of the title, in the bar colour 9 (31, 0, 31 of 63).
    const std::uint8_t* bar = preview.sheet.at(100, 12);
    // A 6-bit level of 31 becomes 31 * 255 / 63 = 125.5, cut to 125.
    EXPECT_EQ(125, bar[0]);
    EXPECT_EQ(0, bar[1]);
    EXPECT_EQ(125, bar[2]);
    // Below the browser, four entries a row: 15 entries need four rows.
    EXPECT_GT(preview.sheet.height, 480 + 3 * 250);
}

TEST(Preview, TellsWhenTheKioskEndsBeforeItsBrowserIsComplete) {
    const TempDir dir;
    demo::write_demo_kiosk(dir.path());
    // Removed after the demo is written, so the kiosk itself meets the gap.
    std::filesystem::remove(dir.file("text1.vga"));
    const Preview preview =
        make_preview({dir.path(), demo::MAP_NAME, demo::CATALOGUE_NAME, VGAKIOSK_BINARY});
    EXPECT_NE(std::string::npos, preview.kiosk_output.find("Text error..."))
        << preview.kiosk_output;
    // A kiosk that stops early still gives a sheet of full width, not an exception.
    EXPECT_EQ(1280, preview.sheet.width);
}

} // namespace

#endif
