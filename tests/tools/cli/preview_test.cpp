#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "demo/demo_kiosk.h"
#include "preview/preview.h"
#include "tools/support/demo_copy.h"

#ifdef VGAKIOSK_BINARY

namespace {

using namespace tool;
using tool_tests::TempDir;

TEST(Preview, ShowsTheBrowserTheKioskDrawsAndEveryEntry) {
    const TempDir dir;
    const tool_tests::DemoCopy demo = tool_tests::copy_demo(dir);
    const Preview preview = make_preview(
        {demo.kiosk, demo::MAP_NAME, demo::CATALOGUE_NAME, VGAKIOSK_BINARY, 1, {}, {}});
    EXPECT_TRUE(preview.kiosk_output.empty()) << preview.kiosk_output;
    EXPECT_EQ(1280, preview.sheet.width);
    // The title bar left of the title, in the bar colour 9 (31, 0, 31 of 63).
    const std::uint8_t* bar = preview.sheet.at(100, 12);
    EXPECT_EQ(125, bar[0]);
    EXPECT_EQ(0, bar[1]);
    EXPECT_EQ(125, bar[2]);
    // Below the browser, four entries a row: 15 entries need four rows.
    EXPECT_GT(preview.sheet.height, 480 + 3 * 250);
}

TEST(Preview, TellsWhenTheKioskEndsBeforeItsBrowserIsComplete) {
    const TempDir dir;
    const tool_tests::DemoCopy demo = tool_tests::copy_demo(dir);
    std::filesystem::remove(demo.kiosk + "/text1.vga");
    const Preview preview = make_preview(
        {demo.kiosk, demo::MAP_NAME, demo::CATALOGUE_NAME, VGAKIOSK_BINARY, 1, {}, {}});
    EXPECT_NE(std::string::npos, preview.kiosk_output.find("Text error..."))
        << preview.kiosk_output;
    EXPECT_EQ(1280, preview.sheet.width);
}

// A build's preview takes over the thumbnails of pictures it has seen, by their
// content, and keeps only those it uses; made afresh, they give the same sheet.
TEST(Preview, KeepsThumbnailsBetweenBuildsByThePicturesContent) {
    const TempDir dir;
    const tool_tests::DemoCopy demo = tool_tests::copy_demo(dir);
    auto preview = [&](const std::string& from, const std::string& to) {
        return make_preview(
            {demo.kiosk, demo::MAP_NAME, demo::CATALOGUE_NAME, VGAKIOSK_BINARY, 1, from, to});
    };
    auto kept = [](const std::string& folder) {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            files.push_back(entry.path());
        }
        return files;
    };
    const Preview fresh = preview({}, {});
    EXPECT_EQ(fresh.sheet.rgb, preview({}, dir.file("a")).sheet.rgb);
    EXPECT_EQ(16u, kept(dir.file("a")).size()); // 15 pictures and the splash
    EXPECT_EQ(fresh.sheet.rgb, preview(dir.file("a"), dir.file("b")).sheet.rgb);

    // A kept thumbnail is used as it is: spoilt, it shows in the sheet.
    const std::filesystem::path spoilt = kept(dir.file("b")).front();
    dir.write(std::filesystem::relative(spoilt, dir.path()).string(),
              std::string(std::filesystem::file_size(spoilt), '\0'));
    EXPECT_NE(fresh.sheet.rgb, preview(dir.file("b"), dir.file("c")).sheet.rgb);

    std::filesystem::remove(demo.kiosk + "/BAY.VGA");
    preview(dir.file("a"), dir.file("d"));
    EXPECT_EQ(15u, kept(dir.file("d")).size());
}

// The first entry's thumbnail, a picture all of colour 16: black on Paradise and ATI,
// where the browser has made DAC entry 16 black; the cube's green on plain VGA.
TEST(Preview, ShowsPicturesAsTheChosenAdapterShowsThem) {
    const TempDir dir;
    const tool_tests::DemoCopy demo = tool_tests::copy_demo(dir);
    dir.write("kiosk/PORT1.VGA", std::string(256000, '\x10'));
    for (int adapter : {0, 1, 2}) {
        const Preview preview = make_preview(
            {demo.kiosk, demo::MAP_NAME, demo::CATALOGUE_NAME, VGAKIOSK_BINARY, adapter, {}, {}});
        EXPECT_TRUE(preview.kiosk_output.empty()) << preview.kiosk_output;
        // The middle of entry 0's thumbnail, in the first cell below the browser.
        const std::uint8_t* middle = preview.sheet.at(8 + 152, 480 + 16 + 95);
        const int green = adapter == 0 ? 130 : 0;
        EXPECT_EQ(0, middle[0]) << "adapter " << adapter;
        EXPECT_NEAR(green, middle[1], 1) << "adapter " << adapter;
        EXPECT_EQ(0, middle[2]) << "adapter " << adapter;
    }
}

// Entry 0's picture holds an ellipse 1.2 times as wide as tall in stored pixels: a
// circle as the 4:3 screen shows the picture, and so in the contact sheet, on every
// adapter (plain VGA halves rows and columns alike).
TEST(Preview, ShowsPicturesAtTheScreensShape) {
    const TempDir dir;
    const demo::DemoBuild demo = demo::write_demo_kiosk(dir.path());
    std::string picture(256000, '\0');
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (std::hypot((x + 0.5 - 320) / 150, (y + 0.5 - 200) * 1.2 / 150) < 1) {
                picture[static_cast<std::size_t>(y) * 640 + x] = '\xFF';
            }
        }
    }
    dir.write("kiosk/PORT1.VGA", picture);
    for (int adapter : {0, 1}) {
        const Preview preview = make_preview(
            {demo.kiosk, demo::MAP_NAME, demo::CATALOGUE_NAME, VGAKIOSK_BINARY, adapter, {}, {}});
        // Entry 0's thumbnail, 304x228, in the first cell below the browser: the
        // extent of its bright pixels across and down.
        int left = 304, right = -1, top = 228, bottom = -1;
        for (int y = 0; y < 228; ++y) {
            for (int x = 0; x < 304; ++x) {
                if (preview.sheet.at(8 + x, 480 + 16 + y)[1] > 110) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        // 300 of 640 columns: 142.5 of the thumbnail's 304, across and down alike.
        EXPECT_NEAR(right - left + 1, 142.5, 2) << "adapter " << adapter;
        EXPECT_NEAR(bottom - top + 1, 142.5, 2) << "adapter " << adapter;
    }
}

} // namespace

#endif
