// A picture as each adapter shows it: plain VGA halved in the whole cube, Paradise
// and ATI whole, with colour 16 black once the browser has been shown.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "content/raw_files.h"
#include "image/palette.h"

namespace {

using namespace tool;

using Rgb = std::array<std::uint8_t, 3>;

Rgb cube(std::uint8_t index) {
    const auto& c = cube_palette().colours[index].rgb8;
    return {c[0], c[1], c[2]};
}

Rgb at(const RgbImage& image, int x, int y) {
    const std::uint8_t* p = image.at(x, y);
    return {p[0], p[1], p[2]};
}

TEST(PictureAsShown, EachAdapterInItsOwnWay) {
    // Colour 16 at rows 0 and 1, columns 2 and 3; colour 200 at (638, 398).
    std::vector<std::uint8_t> picture(256000, 0);
    for (int row : {0, 1}) {
        for (int column : {2, 3}) {
            picture[static_cast<std::size_t>(row) * 640 + column] = 16;
        }
    }
    picture[398 * 640 + 638] = 200;
    const Rgb black{0, 0, 0};
    struct Case {
        int adapter;
        bool after_browser;
        int width, height;
        int x16, y16; // where colour 16 lands
        Rgb colour_16;
        int x200, y200;
    };
    const Case cases[] = {
        {0, true, 320, 200, 1, 0, cube(16), 319, 199},
        {0, false, 320, 200, 1, 0, cube(16), 319, 199},
        {1, true, 640, 400, 3, 1, black, 638, 398},
        {2, true, 640, 400, 2, 0, black, 638, 398},
        {1, false, 640, 400, 2, 1, cube(16), 638, 398},
        {2, false, 640, 400, 3, 0, cube(16), 638, 398},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("adapter " + std::to_string(c.adapter) +
                     (c.after_browser ? " after the browser" : " before it"));
        const RgbImage shown = picture_as_shown(picture, c.adapter, c.after_browser);
        ASSERT_EQ(shown.width, c.width);
        ASSERT_EQ(shown.height, c.height);
        EXPECT_EQ(at(shown, c.x16, c.y16), c.colour_16);
        EXPECT_EQ(at(shown, c.x200, c.y200), cube(200));
        EXPECT_EQ(at(shown, 0, 0), cube(0));
    }
    EXPECT_NE(cube(16), black);
}

} // namespace
