// Pictures keep their shape on the screen: the 4:3 screen shows a picture's 640x400
// pixels each 1.2 times as tall as wide, so vgakiosk-tool convert makes a circle of a
// photograph into an ellipse of stored pixels that the screen shows round.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "blackbox/harness.h"
#include "blackbox/tool_run.h"

namespace {

using blackbox::KioskDir;
using blackbox::run_tool;
using blackbox::RunResult;
using Strings = std::vector<std::string>;

constexpr double PIXEL_ASPECT = 1.2; // 640x400 on a 4:3 screen

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// A PNG of a white disc on black, width x height, made by the tool itself from a raw
// file in the browser colours (15 white, 8 black); round as pixels of the aspect given
// (height over width) show it.
void write_disc_png(const KioskDir& dir, const std::string& name, int width, int height,
                    double diameter, double aspect) {
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(width) * height, 8);
    const double r = diameter / 2, cx = width / 2.0, cy = height / 2.0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (std::hypot(x + 0.5 - cx, (y + 0.5 - cy) * aspect) < r) {
                raw[static_cast<std::size_t>(y) * width + x] = 15;
            }
        }
    }
    dir.write_bytes("disc.raw", raw);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const RunResult made =
        run_tool(dir, {"export", "--size", size, "--palette", "browser", "disc.raw", name});
    ASSERT_EQ(made.exit_status, 0) << made.err;
}

// The disc's width and height on the screen, in screen pixels across: from the second
// moments of the picture's brightness (a disc of radius r has a variance of r*r/4
// along each axis), rows stretched 1.2 times as the screen shows them.
struct Shape {
    double width, height;
};

Shape disc_on_screen(const std::vector<std::uint8_t>& picture) {
    double sum = 0, sx = 0, sy = 0, sxx = 0, syy = 0;
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 640; ++x) {
            const std::uint8_t b = picture[static_cast<std::size_t>(y) * 640 + x];
            // The cube's levels: 2 bits red, 3 green, 3 blue.
            const double w = ((b & 3) / 3.0 + (b >> 2 & 7) / 7.0 + (b >> 5 & 7) / 7.0) / 3;
            const double px = x + 0.5, py = (y + 0.5) * PIXEL_ASPECT;
            sum += w;
            sx += w * px;
            sy += w * py;
            sxx += w * px * px;
            syy += w * py * py;
        }
    }
    const double mx = sx / sum, my = sy / sum;
    return {4 * std::sqrt(sxx / sum - mx * mx), 4 * std::sqrt(syy / sum - my * my)};
}

TEST(PictureShape, ACircleStaysACircleAsTheScreenShowsIt) {
    struct Case {
        const char* what;
        int width, height;
        double diameter;
        Strings options;
        double on_screen;          // the disc's diameter on the 640x480 screen
        double pixel_aspect = 1.0; // of the photograph's pixels
    } const cases[] = {
        {"landscape, fitted", 1600, 1000, 800, {}, 320},          // 1600 wide fills 640
        {"landscape, cropped", 1600, 1000, 800, {"--crop"}, 384}, // 1000 high fills 480
        {"portrait, fitted", 1000, 1600, 800, {}, 240},           // 1600 high fills 480
        {"portrait, cropped", 1000, 1600, 500, {"--crop"}, 320},
        {"the screen's shape", 640, 480, 300, {}, 300},
        {"square, enlarged", 300, 300, 200, {}, 320},
        // Plain VGA's 320x200 is in the screen's pixels already: doubled, it fills the
        // screen, and its circle is one as those pixels show it.
        {"plain VGA's size", 320, 200, 100, {}, 200, PIXEL_ASPECT},
    };
    for (const Case& c : cases) {
        KioskDir dir;
        write_disc_png(dir, "photo.png", c.width, c.height, c.diameter, c.pixel_aspect);
        Strings convert = {"convert"};
        convert.insert(convert.end(), c.options.begin(), c.options.end());
        convert.insert(convert.end(), {"photo.png", "PIC.VGA"});
        const RunResult converted = run_tool(dir, convert);
        ASSERT_EQ(converted.exit_status, 0) << c.what << ": " << converted.err;
        const std::vector<std::uint8_t> picture = read_bytes(dir.file("PIC.VGA"));
        ASSERT_EQ(picture.size(), 256000u) << c.what;
        const Shape shape = disc_on_screen(picture);
        EXPECT_NEAR(shape.height / shape.width, 1.0, 0.01) << c.what;
        EXPECT_NEAR(shape.width / c.on_screen, 1.0, 0.01) << c.what;
    }
}

// A picture of the file's own size, 640x400, is still taken pixel for pixel: every
// stored pixel comes back as it was, whatever shape that shows on the screen.
TEST(PictureShape, APictureOfTheFilesOwnSizeIsTakenPixelForPixel) {
    KioskDir dir;
    std::vector<std::uint8_t> raw(256000);
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(i * 7 % 251);
        raw[i] = b == 16 ? 0 : b; // pictures never use colour 16
    }
    dir.write_bytes("in.vga", raw);
    ASSERT_EQ(run_tool(dir, {"export", "in.vga", "in.png"}).exit_status, 0);
    const RunResult converted = run_tool(dir, {"convert", "in.png", "OUT.VGA"});
    ASSERT_EQ(converted.exit_status, 0) << converted.err;
    EXPECT_NE(converted.out.find("640x400, taken pixel for pixel"), std::string::npos)
        << converted.out;
    EXPECT_EQ(read_bytes(dir.file("OUT.VGA")), raw);
}

} // namespace
