// Kiosks of many places and long texts: build tells each place's findings in one line
// with a count, and the preview's contact sheet stays bounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "authoring/build.h"
#include "authoring/panel_text.h"
#include "content/check.h"
#include "demo/demo_kiosk.h"
#include "image/image_io.h"
#include "preview/preview.h"
#include "support/atomic_file.h"
#include "tools/support/temp_dir.h"

namespace {

using namespace tool;
using tool_tests::TempDir;
namespace fs = std::filesystem;

std::vector<std::string> containing(const std::vector<std::string>& lines,
                                    const std::string& part) {
    std::vector<std::string> found;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(found),
                 [&](const std::string& l) { return l.find(part) != std::string::npos; });
    return found;
}

// places places on a 230x230 map, all with the same top and each its own left,
// right and bottom; each place's picture has the text given.
BuildResult build_places(const TempDir& dir, int places, const std::string& text) {
    write_png(dir.file("map.png"), RgbImage(230, 230));
    write_png(dir.file("a.png"), RgbImage(64, 40));
    std::string manifest = "title = \"Row\"\nmap = \"map.png\"\n";
    for (int p = 0; p < places; ++p) {
        manifest += "\n[[place]]\nname = \"P" + std::to_string(p) + "\"\noutline = [" +
                    std::to_string(3 + p) + ", 40, " + std::to_string(100 + p) + ", " +
                    std::to_string(50 + p) + "]\n[[place.picture]]\nphoto = \"a.png\"\ntext = \"" +
                    text + "\"\n";
    }
    dir.write("kiosk.toml", manifest);
    return build_kiosk({dir.path(), dir.file("out"), nullptr});
}

TEST(KioskSize, ASharedBoundIsOneLineAPlaceWithTheFirstFewAndACount) {
    const TempDir dir;
    const BuildResult result = build_places(dir, 40, "Row.");
    const auto shared = containing(result.messages, "cannot be chosen on the map");
    // Every place but the first shares its top with those before it: one line each.
    ASSERT_EQ(39u, shared.size());
    EXPECT_NE(std::string::npos,
              shared[0].find("place 'P1': warning: shares its top (screen y 70) with place 'P0' "
                             "(line 6): while either is current"))
        << shared[0];
    const std::string& last = shared.back();
    EXPECT_NE(std::string::npos, last.find("place 'P39': warning: shares bounds with 39 earlier "
                                           "places: its top (screen y 70) with place 'P0' (line "
                                           "6); its top (screen y 70) with place 'P1' (line 13); "
                                           "its top (screen y 70) with place 'P2' (line 20); and "
                                           "36 more places: "))
        << last;
    // Moving its top to a row that no place has mends it.
    EXPECT_NE(std::string::npos, last.find("set y1 of place 'P39' from 40 to ")) << last;
}

// check tells it of the built kiosk the same way, one line a place.
TEST(KioskSize, CheckTellsASharedBoundInOneLineAPlace) {
    const TempDir dir;
    ASSERT_EQ(0, build_places(dir, 40, "Row.").errors);
    const CheckReport report = check_kiosk({dir.file("out"), "map.vga", "catalogue.txt", {}});
    std::vector<std::string> shared;
    for (const Finding& f : report.findings) {
        if (f.message.find("cannot be chosen on the map") != std::string::npos) {
            shared.push_back(f.message);
        }
    }
    ASSERT_EQ(39u, shared.size());
    EXPECT_NE(std::string::npos, shared[0].find("shares its top 70 with the place")) << shared[0];
    EXPECT_NE(std::string::npos, shared.back().find("shares bounds with 39 earlier places: its "
                                                    "top 70 with the place (top 70, left 4, "
                                                    "bottom 80, right 101) of entry 0 (line 2); "))
        << shared.back();
    EXPECT_NE(std::string::npos, shared.back().find("; and 36 more places: while either of two"))
        << shared.back();
}

TEST(KioskSize, ATextFullOfProblemsIsToldInAFewLines) {
    const TempDir dir;
    std::string euros;
    for (int i = 0; i < 50; ++i) {
        euros += "\\u20AC";
    }
    const BuildResult result = build_places(dir, 1, euros);
    const auto told = containing(result.messages, "place 'P0', picture 1");
    ASSERT_EQ(4u, told.size()) << told.size();
    EXPECT_NE(std::string::npos, told[0].find("the text line 1: '\xE2\x82\xAC'")) << told[0];
    EXPECT_NE(std::string::npos, told[3].find("the text: 47 more problems from line 1 on"))
        << told[3];
}

TEST(KioskSize, PicturesOfOnePhotographAreMadeOnceAndLinked) {
    const TempDir dir;
    const BuildResult result = build_places(dir, 3, "Same.");
    ASSERT_EQ(0, result.errors);
    EXPECT_TRUE(fs::equivalent(dir.file("out/P001.VGA"), dir.file("out/P201.VGA")));
    EXPECT_TRUE(fs::equivalent(dir.file("out/P001.txt"), dir.file("out/P101.txt")));
}

TEST(KioskSize, LongLinesWrapWhole) {
    std::string line;
    for (int i = 0; i < 250000; ++i) {
        line += "ab ";
    }
    // Each row takes 25 words, 74 columns, and the blank after them.
    const PanelText text = make_panel_text(line);
    ASSERT_EQ(1u, text.problems.size());
    EXPECT_NE(std::string::npos,
              text.problems[0].what.find("the text has 10000 lines once wrapped"))
        << text.problems[0].what;
    EXPECT_EQ(11u * 76, text.cp437.size());
}

#ifdef VGAKIOSK_BINARY
// The contact sheet shows at most 160 entries; first_entry pages through the rest.
TEST(KioskSize, TheContactSheetIsBounded) {
    const TempDir dir;
    const demo::DemoBuild demo = demo::write_demo_kiosk(dir.path());
    std::string catalogue = "169\r\n";
    for (int i = 0; i < 170; ++i) {
        catalogue += std::to_string(40 + i % 100) + ",10,60,30\r\nBAY.VGA\r\n";
    }
    dir.write("kiosk/many.txt", catalogue);
    struct Case {
        std::size_t first, shown;
    };
    int height_of_full_sheet = 0;
    for (const Case& c : {Case{0, 160}, Case{160, 10}, Case{500, 0}}) {
        PreviewRequest request{demo.kiosk, demo::MAP_NAME, "many.txt", VGAKIOSK_BINARY, 1, {}, {}};
        request.first_entry = c.first;
        const Preview preview = make_preview(request);
        EXPECT_EQ(c.shown, preview.entries_shown) << c.first;
        EXPECT_EQ(170u, preview.entries);
        if (c.first == 0) {
            height_of_full_sheet = preview.sheet.height;
        } else {
            EXPECT_LT(preview.sheet.height, height_of_full_sheet);
        }
    }
    // 40 rows of four entries below the browser.
    EXPECT_LT(height_of_full_sheet, 480 + 41 * 300);
}
#endif

} // namespace
