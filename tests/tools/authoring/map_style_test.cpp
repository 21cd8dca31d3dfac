// A photograph as the map: build dithers it in the browser colours, keeping off the
// outline colours, and says so; a drawn map stays flat, its colours told with what
// each became; map_style chooses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "authoring/build.h"
#include "content/map_style.h"
#include "image/colour_space.h"
#include "image/image_io.h"
#include "image/palette.h"
#include "support/atomic_file.h"
#include "support/tool_error.h"
#include "tools/support/temp_dir.h"

namespace {

using namespace tool;
using tool_tests::TempDir;

// 460x460 of one colour, or, as a photograph is, with a little noise in every pixel.
RgbImage map_image(std::uint8_t grey, bool photographic) {
    RgbImage image(460, 460);
    std::mt19937 random(5);
    std::uniform_int_distribution<int> noise(-6, 6);
    for (std::size_t i = 0; i < image.rgb.size(); ++i) {
        image.rgb[i] = static_cast<std::uint8_t>(grey + (photographic ? noise(random) : 0));
    }
    return image;
}

struct Built {
    BuildResult result;
    std::string map; // the map file's bytes
};

Built build(const TempDir& dir, const RgbImage& map, const std::string& style_line) {
    write_png(dir.file("map.png"), map);
    write_png(dir.file("a.png"), RgbImage(64, 40));
    dir.write("kiosk.toml", "title = \"Isle\"\nmap = \"map.png\"\n" + style_line +
                                "\n[[place]]\nname = \"Harbour\"\noutline = [20, 20, 100, 80]\n"
                                "[[place.picture]]\nphoto = \"a.png\"\ntext = \"Boats.\"\n");
    Built built{build_kiosk({dir.path(), dir.file("out"), nullptr}), ""};
    if (built.result.errors == 0) {
        built.map = read_whole_file(dir.file("out/map.vga"));
    }
    return built;
}

std::string note_of(const BuildResult& result) {
    for (const std::string& m : result.messages) {
        if (m.find("the map: note: ") != std::string::npos) {
            return m;
        }
    }
    return "";
}

// How far the shown map's mean colour lies from the grey, in linear light: what the
// eye sees of it from a step back.
double mean_error(const std::string& map, std::uint8_t grey) {
    double sum = 0;
    for (int y = 0; y < 230; ++y) {
        for (int x = 0; x < 230; ++x) {
            const auto index =
                static_cast<std::uint8_t>(map[static_cast<std::size_t>(y) * 256 + x]);
            sum += browser_palette().colours[index].linear[1];
        }
    }
    return std::abs(sum / (230 * 230) - srgb_to_linear(grey));
}

TEST(MapStyle, PhotographsAreDitheredDrawnMapsKeptFlatAndTheManifestChooses) {
    // Grey 150 lies between the browser's greys 105 and 190.
    constexpr std::uint8_t GREY = 150;
    struct Case {
        const char* what;
        bool photographic;
        std::string style_line;
        bool dithered;
        const char* note; // what the note says, or "" for none
    } const cases[] = {
        {"a photograph", true, "", true,
         "dithered in the browser colours (less the outline colours"
         " 4 and 14): the map image looks like a photograph"},
        // A drawn map's colours are kept flat, and what each became is told.
        {"a drawn map", false, "", false,
         "colour (150, 150, 150), 100 % of the map image, became browser colour 0, "
         "(105, 105, 105)"},
        {"a photograph kept flat", true, "map_style = \"flat\"", false, ""},
        {"a drawn map dithered", false, "map_style = \"dithered\"", true, ""},
    };
    for (const Case& c : cases) {
        const TempDir dir;
        const Built built = build(dir, map_image(GREY, c.photographic), c.style_line);
        ASSERT_EQ(0, built.result.errors) << c.what;
        const std::string note = note_of(built.result);
        if (*c.note == '\0') {
            EXPECT_EQ("", note) << c.what;
        } else {
            EXPECT_NE(std::string::npos, note.find(c.note)) << c.what << ": " << note;
            EXPECT_NE(std::string::npos, note.find("kiosk.toml:2: the map: note: ")) << note;
        }
        const auto used = [&](std::uint8_t colour) {
            return std::count(built.map.begin(), built.map.end(), static_cast<char>(colour));
        };
        if (c.dithered) {
            EXPECT_EQ(0, used(4) + used(14)) << c.what << ": the outline colours";
            EXPECT_LT(mean_error(built.map, GREY), 0.01) << c.what;
        } else {
            EXPECT_GT(mean_error(built.map, GREY), 0.05) << c.what;
        }
        // A rebuild takes the map over, and says again what it is.
        const Built again = build(dir, map_image(GREY, c.photographic), c.style_line);
        EXPECT_EQ(note, note_of(again.result)) << c.what;
        EXPECT_EQ(built.map, again.map) << c.what;
    }
}

// The main colours that change are named, most used first; small ones (the edges of
// a drawing) and browser colours drawn exactly are not.
TEST(MapStyle, AFlatMapNamesItsMainColoursThatChange) {
    RgbImage image(100, 100);
    for (int i = 0; i < 100 * 100; ++i) {
        const int x = i % 100;
        // 60 % a lake blue, 30 % browser colour 2 exactly, 9.5 % a light green, the rest
        // a few pixels of an edge colour.
        const std::uint8_t lake[3] = {40, 90, 200}, green[3] = {0, 170, 0},
                           light[3] = {150, 220, 120}, edge[3] = {7, 7, 7};
        const std::uint8_t* c = x < 60 ? lake : x < 90 ? green : i < 9995 ? light : edge;
        std::copy_n(c, 3, &image.rgb[3 * static_cast<std::size_t>(i)]);
    }
    const auto changes = flat_map_colour_changes(image, 5);
    ASSERT_EQ(2u, changes.size());
    EXPECT_EQ(60, changes[0].percent);
    EXPECT_EQ(40, changes[0].rgb[0]);
    EXPECT_EQ(10, changes[1].percent);
    EXPECT_EQ(150, changes[1].rgb[0]);
    for (const auto& change : changes) {
        EXPECT_TRUE(describe(change).starts_with("colour (" + std::to_string(change.rgb[0]) + ", "))
            << describe(change);
        EXPECT_TRUE(describe(change).ends_with(
            ", became browser colour " + std::to_string(change.browser_colour) + ", (" +
            std::to_string(browser_palette().colours[change.browser_colour].rgb8[0]) + ", " +
            std::to_string(browser_palette().colours[change.browser_colour].rgb8[1]) + ", " +
            std::to_string(browser_palette().colours[change.browser_colour].rgb8[2]) + ")"))
            << describe(change);
    }
    EXPECT_EQ(1u, flat_map_colour_changes(image, 1).size()) << "at most as many as asked";
}

TEST(MapStyle, AnUnknownStyleIsRefusedAtItsLine) {
    const TempDir dir;
    try {
        build(dir, map_image(100, false), "map_style = \"speckled\"");
        FAIL() << "built";
    } catch (const ToolError& e) {
        EXPECT_NE(std::string::npos,
                  std::string(e.what()).find(":3:13: 'map_style' is \"flat\" or \"dithered\""))
            << e.what();
    }
}

} // namespace
