// vgakiosk-tool convert --kind map: a photograph is dithered in the browser colours
// less the outline colours, with a note that says why; a drawn map stays flat, its
// main colours told with what each became; the options choose.
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>

#include "blackbox/harness.h"

namespace {

using blackbox::KioskDir;
using blackbox::RunResult;
using Strings = std::vector<std::string>;

// A 300x300 PNG of sky blue (100, 150, 220), between the browser colours; with a
// little noise in every pixel, as a photograph has.
void write_sky(const KioskDir& dir, const std::string& name, bool photographic) {
    std::vector<std::uint8_t> rgb(300 * 300 * 3);
    std::mt19937 random(3);
    std::uniform_int_distribution<int> noise(-5, 5);
    const int sky[3] = {100, 150, 220};
    for (std::size_t i = 0; i < rgb.size(); ++i) {
        rgb[i] = static_cast<std::uint8_t>(sky[i % 3] + (photographic ? noise(random) : 0));
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = 300;
    png.height = 300;
    png.format = PNG_FORMAT_RGB;
    ASSERT_NE(0, png_image_write_to_file(&png, dir.file(name).c_str(), 0, rgb.data(), 0, nullptr));
}

std::size_t colours_shown(const KioskDir& dir, const std::string& map) {
    std::ifstream file(dir.file(map), std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
    std::vector<bool> used(256);
    for (int y = 0; y < 230; ++y) {
        for (int x = 0; x < 230; ++x) {
            used[static_cast<std::uint8_t>(bytes.at(static_cast<std::size_t>(y) * 256 + x))] = true;
        }
    }
    EXPECT_FALSE(used[4] || used[14]) << map << " holds an outline colour";
    return static_cast<std::size_t>(std::count(used.begin(), used.end(), true));
}

TEST(MapConvert, PhotographsAreDitheredAndSaySoDrawnMapsStayFlat) {
    struct Case {
        const char* what;
        bool photographic;
        Strings options;
        bool dithered;
        const char* note; // in the output, or "" for no note
    } const cases[] = {
        {"a photograph",
         true,
         {},
         true,
         "note: dithered in the browser colours (less the outline "
         "colours 4 and 14): the map image looks like a photograph"},
        {"a photograph, --no-dither", true, {"--no-dither"}, false, ""},
        // Flat, the sky's colour is told with the browser colour it became.
        {"a drawn map",
         false,
         {},
         false,
         "MAP.VGA: note: colour (100, 150, 220), 100 % of the map image, became browser "
         "colour "},
        {"a drawn map, --dither", false, {"--dither"}, true, ""},
    };
    for (const Case& c : cases) {
        KioskDir dir;
        write_sky(dir, "sky.png", c.photographic);
        Strings convert = {"convert", "--kind", "map"};
        convert.insert(convert.end(), c.options.begin(), c.options.end());
        convert.insert(convert.end(), {"sky.png", "MAP.VGA"});
        const RunResult run = blackbox::run_process(VGAKIOSK_TOOL_BINARY, dir, convert);
        ASSERT_EQ(run.exit_status, 0) << c.what << ": " << run.err;
        if (*c.note == '\0') {
            EXPECT_EQ(run.out.find("note:"), std::string::npos) << c.what << ": " << run.out;
        } else {
            EXPECT_NE(run.out.find(c.note), std::string::npos) << c.what << ": " << run.out;
        }
        // Flat, the sky is one colour; dithered, a mixture of several.
        const std::size_t colours = colours_shown(dir, "MAP.VGA");
        if (c.dithered) {
            EXPECT_GE(colours, 3u) << c.what;
        } else {
            EXPECT_EQ(colours, 1u) << c.what;
        }
    }
}

} // namespace
