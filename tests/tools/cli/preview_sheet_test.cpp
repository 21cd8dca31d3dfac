// What the preview's sheet says beside the browser: the directory the operator named
// (for a build, its OUT_DIR, not where it was made), and every finding whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "demo/demo_kiosk.h"
#include "preview/preview.h"
#include "tools/support/temp_dir.h"

#ifdef VGAKIOSK_BINARY

namespace {

using namespace tool;
using tool_tests::TempDir;
namespace fs = std::filesystem;

// The rows of the sheet's side panel (right of the browser, above the contact sheet)
// that hold a pixel of the colour of findings.
int finding_rows(const RgbImage& sheet) {
    int rows = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 660; x < sheet.width; ++x) {
            const std::uint8_t* p = sheet.at(x, y);
            if (p[0] == 255 && p[1] == 200 && p[2] == 90) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

bool same(const RgbImage& a, const RgbImage& b) {
    return a.width == b.width && a.height == b.height && a.rgb == b.rgb;
}

TEST(PreviewSheet, NamesTheDirectoryItIsToldAndWrapsLongFindings) {
    const TempDir dir;
    const demo::DemoBuild demo = demo::write_demo_kiosk(dir.path());
    const std::string copy = (fs::path(dir.path()) / "elsewhere").string();
    fs::copy(demo.kiosk, copy, fs::copy_options::recursive);
    auto preview = [&](const std::string& directory, const std::string& named) {
        PreviewRequest request{
            directory, demo::MAP_NAME, demo::CATALOGUE_NAME, VGAKIOSK_BINARY, 1, {}, {}};
        request.named_directory = named;
        return make_preview(request).sheet;
    };
    const RgbImage named = preview(copy, demo.kiosk);
    EXPECT_TRUE(same(preview(demo.kiosk, ""), named));
    EXPECT_FALSE(same(preview(copy, ""), named));

    // The finding on colour 16, some 170 characters, takes three rows of the panel's
    // 76 columns: more pixel rows than one row of the 16-pixel font has.
    const int clean = finding_rows(preview(demo.kiosk, ""));
    std::fstream(fs::path(demo.kiosk) / "PORT1.VGA",
                 std::ios::binary | std::ios::in | std::ios::out)
        .put('\x10');
    const int wrapped = finding_rows(preview(demo.kiosk, ""));
    EXPECT_GT(wrapped - clean, 2 * 16);
}

// Build gives each outline in the author's map pixels too: a third row under each
// entry, in room the cell has already, and only there.
TEST(PreviewSheet, ShowsTheOutlinesInTheSourceMapsPixelsWhenGiven) {
    const TempDir dir;
    const demo::DemoBuild demo = demo::write_demo_kiosk(dir.path());
    PreviewRequest request{demo.kiosk, demo::MAP_NAME, demo::CATALOGUE_NAME, VGAKIOSK_BINARY, 1, {},
                           {}};
    const RgbImage plain = make_preview(request).sheet;
    request.source_outlines = {"map.png x 139-157, y 145-159"};
    const RgbImage with = make_preview(request).sheet;
    ASSERT_EQ(plain.width, with.width);
    ASSERT_EQ(plain.height, with.height);
    // The rows that differ: one text row of the 16-pixel font, under entry 0 alone.
    int first = -1, last = -1, right = -1;
    for (int y = 0; y < plain.height; ++y) {
        for (int x = 0; x < plain.width; ++x) {
            if (!std::equal(plain.at(x, y), plain.at(x, y) + 3, with.at(x, y))) {
                first = first < 0 ? y : first;
                last = y;
                right = std::max(right, x);
            }
        }
    }
    ASSERT_GE(first, 0) << "the outline is drawn";
    EXPECT_LT(last - first, 16);
    EXPECT_LT(right, plain.width / 4) << "in the first cell";
}

} // namespace

#endif
