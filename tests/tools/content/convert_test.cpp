#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>

#include "content/convert.h"
#include "content/raw_files.h"
#include "image/image_io.h"

namespace {

using namespace tool;

RgbImage random_image(int w, int h, unsigned seed) {
    RgbImage image(w, h);
    std::mt19937 random(seed);
    for (auto& v : image.rgb) {
        v = static_cast<std::uint8_t>(random() & 0xFF);
    }
    return image;
}

// The palette index that pixel i of palette_image has: every index in turn, but 0 for
// the cube's index 16, which pictures never use.
std::size_t expected_index(const Palette& palette, int i) {
    const std::size_t index = i % palette.colours.size();
    return palette.is_cube && index == CUBE_UNSHOWN_INDEX ? 0 : index;
}

// Every colour of the palette, in index order, over the shown area and over again.
RgbImage palette_image(const RawFormat& format) {
    const Palette& palette = palette_of(format);
    RgbImage image(format.shown_width, format.shown_height);
    for (int i = 0; i < image.width * image.height; ++i) {
        const auto& c = palette.colours[expected_index(palette, i)];
        std::copy(c.rgb8, c.rgb8 + 3, image.rgb.data() + 3 * i);
    }
    return image;
}

class EachKind : public ::testing::TestWithParam<RawKind> {};

INSTANTIATE_TEST_SUITE_P(Convert, EachKind,
                         ::testing::Values(RawKind::picture, RawKind::splash, RawKind::map,
                                           RawKind::title, RawKind::bottom),
                         [](const auto& info) { return raw_format(info.param).name; });

TEST_P(EachKind, FilesHaveTheirExactSizeWhateverThePictureSize) {
    const RawFormat& format = raw_format(GetParam());
    for (const auto& [w, h] :
         {std::pair{97, 61}, {1000, 20}, {3, 900}, {format.width, format.height}}) {
        for (Fit fit : {Fit::letterbox, Fit::crop}) {
            const Converted c =
                convert_picture(random_image(w, h, 1), {GetParam(), Dither::diffusion, fit});
            EXPECT_EQ(format.bytes(), c.bytes.size()) << w << "x" << h;
        }
    }
    EXPECT_EQ(std::size_t{256000}, raw_format(RawKind::picture).bytes());
    EXPECT_EQ(std::size_t{65536}, raw_format(RawKind::map).bytes());
    EXPECT_EQ(std::size_t{3900}, raw_format(RawKind::title).bytes());
    EXPECT_EQ(std::size_t{19200}, raw_format(RawKind::bottom).bytes());
}

TEST_P(EachKind, PaletteColoursComeBackExactlyWithOrWithoutDithering) {
    const RawFormat& format = raw_format(GetParam());
    const Palette& palette = palette_of(format);
    const RgbImage source = palette_image(format);
    for (Dither dither : {Dither::none, Dither::diffusion}) {
        const Converted c = convert_picture(source, {GetParam(), dither, Fit::letterbox});
        const RgbImage back = raw_to_rgb(c.bytes, format.width, format.height, palette);
        if (GetParam() == RawKind::map && dither == Dither::diffusion) {
            // A dithered map keeps off the outline colours 4 and 14.
            EXPECT_EQ(0, std::count_if(c.bytes.begin(), c.bytes.end(),
                                       [](std::uint8_t b) { return b == 4 || b == 14; }));
            continue;
        }
        for (int y = 0; y < format.shown_height; ++y) {
            for (int x = 0; x < format.shown_width; ++x) {
                const int i = y * format.shown_width + x;
                ASSERT_EQ(expected_index(palette, i), c.bytes[y * format.width + x])
                    << x << "," << y;
                ASSERT_EQ(0, std::memcmp(source.at(x, y), back.at(x, y), 3)) << x << "," << y;
            }
        }
        // What the kiosk reads but does not show stays colour 0.
        for (int y = 0; y < format.height; ++y) {
            for (int x = y < format.shown_height ? format.shown_width : 0; x < format.width; ++x) {
                ASSERT_EQ(0, c.bytes[y * format.width + x]);
            }
        }
    }
}

TEST_P(EachKind, WithoutDitheringEachColourBecomesItsNearestPaletteColour) {
    const RawFormat& format = raw_format(GetParam());
    const Palette& palette = palette_of(format);
    const RgbImage source = random_image(format.shown_width, format.shown_height, 7);
    const Converted c = convert_picture(source, {GetParam(), Dither::none, Fit::letterbox});
    for (int y = 0; y < source.height; y += 3) {
        for (int x = 0; x < source.width; x += 3) {
            const std::uint8_t* p = source.at(x, y);
            const float linear[3] = {srgb_to_linear(p[0]), srgb_to_linear(p[1]),
                                     srgb_to_linear(p[2])};
            const Lab lab = linear_to_lab(linear);
            const std::uint8_t chosen = c.bytes[y * format.width + x];
            const float d = lab_distance2(lab, palette.colours[chosen].lab);
            for (std::size_t i = 0; i < palette.colours.size(); ++i) {
                if (!(palette.is_cube && i == CUBE_UNSHOWN_INDEX)) {
                    ASSERT_LE(d, lab_distance2(lab, palette.colours[i].lab)) << x << "," << y;
                }
            }
        }
    }
}

TEST(Lab, KnownColours) {
    struct Case {
        std::uint8_t rgb[3];
        float l, a, b;
    };
    for (const Case& c :
         {Case{{255, 0, 0}, 53.24f, 80.09f, 67.20f}, Case{{0, 0, 255}, 32.30f, 79.19f, -107.86f},
          Case{{128, 128, 128}, 53.59f, 0.0f, 0.0f}}) {
        const float linear[3] = {srgb_to_linear(c.rgb[0]), srgb_to_linear(c.rgb[1]),
                                 srgb_to_linear(c.rgb[2])};
        const Lab lab = linear_to_lab(linear);
        EXPECT_NEAR(c.l, lab.l, 0.05);
        EXPECT_NEAR(c.a, lab.a, 0.1);
        EXPECT_NEAR(c.b, lab.b, 0.1);
    }
}

double mean_linear(const std::vector<std::uint8_t>& bytes, int width, int x0, int y0, int w, int h,
                   const Palette& palette, int channel) {
    double sum = 0;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            sum += palette.colours[bytes[y * width + x]].linear[channel];
        }
    }
    return sum / (w * h);
}

// Dithered areas keep the brightness of the source as light, which a dither on the
// sRGB values does not: half-way between two levels in sRGB is not half the light.
TEST(Dither, KeepsEachAreaBrightnessInLinearLight) {
    RgbImage ramp(640, 400);
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 640; ++x) {
            std::uint8_t* p = ramp.at(x, y);
            p[0] = static_cast<std::uint8_t>(x * 195 / 639); // within the cube's reach
            p[1] = static_cast<std::uint8_t>(y * 227 / 399);
            p[2] = static_cast<std::uint8_t>(113);
        }
    }
    const Converted c =
        convert_picture(ramp, {RawKind::picture, Dither::diffusion, Fit::letterbox});
    for (int by = 0; by < 400; by += 40) {
        for (int bx = 0; bx < 640; bx += 40) {
            for (int channel = 0; channel < 3; ++channel) {
                double want = 0;
                for (int y = by; y < by + 40; ++y) {
                    for (int x = bx; x < bx + 40; ++x) {
                        want += srgb_to_linear(ramp.at(x, y)[channel]);
                    }
                }
                want /= 1600;
                EXPECT_NEAR(
                    want, mean_linear(c.bytes, 640, bx, by, 40, 40, cube_palette(), channel), 0.006)
                    << "block " << bx << "," << by << " channel " << channel;
            }
        }
    }
}

// White lies beyond the cube (its brightest colour is 195, 227, 227); the error that
// cannot be repaid must not pile up and spill into the rest of the picture. White
// becomes the cube's brightest colours, the green a little lower now and then so
// that it looks less cyan.
TEST(Dither, ColoursBeyondThePaletteGiveItsNearestEdgeNotNoise) {
    RgbImage white(640, 400);
    std::fill(white.rgb.begin(), white.rgb.end(), 255);
    for (int y = 200; y < 400; ++y) {
        for (int x = 0; x < 640; ++x) {
            std::fill(white.at(x, y), white.at(x, y) + 3, 0);
        }
    }
    const Converted c =
        convert_picture(white, {RawKind::picture, Dither::diffusion, Fit::letterbox});
    for (int i = 0; i < 640 * 200; ++i) {
        ASSERT_TRUE(c.bytes[i] == 255 || c.bytes[i] == cube_index(3, 6, 7)) << i;
    }
    // The black half's first rows take the white rows' last error, as at any edge;
    // nothing of it is left beyond them.
    for (int i = 640 * 202; i < 640 * 400; ++i) {
        ASSERT_EQ(0, c.bytes[i]) << i;
    }
}

TEST(Resample, AFlatPictureStaysFlatAtAnyScale) {
    RgbImage flat(333, 77);
    for (int i = 0; i < 333 * 77; ++i) {
        flat.rgb[3 * i] = 200;
        flat.rgb[3 * i + 1] = 30;
        flat.rgb[3 * i + 2] = 90;
    }
    for (const auto& [w, h] : {std::pair{640, 148}, {31, 7}, {1000, 1000}}) {
        const LinearImage out = resample(flat, {0, 0, 333, 77}, w, h);
        for (int i = 0; i < w * h; ++i) {
            ASSERT_NEAR(srgb_to_linear(200), out.rgb[3 * i], 1e-4);
            ASSERT_NEAR(srgb_to_linear(30), out.rgb[3 * i + 1], 1e-4);
            ASSERT_NEAR(srgb_to_linear(90), out.rgb[3 * i + 2], 1e-4);
        }
    }
}

TEST(Resample, ShrinkingAveragesLightNotSrgbValues) {
    // Black and white columns shrink to the grey of half the light (sRGB 188), not
    // to the 128 of an average of the stored values.
    RgbImage stripes(640, 40);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 640; ++x) {
            std::fill(stripes.at(x, y), stripes.at(x, y) + 3, x % 2 == 0 ? 255 : 0);
        }
    }
    const LinearImage out = resample(stripes, {0, 0, 640, 40}, 80, 5);
    EXPECT_NEAR(0.5, out.at(40, 2)[0], 0.01);
}

TEST(Place, LetterboxKeepsTheAspectAndCropFillsTheArea) {
    const Placement wide = place(1000, 500, 640, 400, Fit::letterbox);
    EXPECT_EQ(640, wide.width);
    EXPECT_EQ(320, wide.height);
    EXPECT_EQ(0, wide.x);
    EXPECT_EQ(40, wide.y);
    const Placement tall = place(300, 600, 640, 400, Fit::letterbox);
    EXPECT_EQ(200, tall.width);
    EXPECT_EQ(400, tall.height);
    EXPECT_EQ(220, tall.x);
    const Placement crop = place(1000, 500, 640, 400, Fit::crop);
    EXPECT_EQ(640, crop.width);
    EXPECT_EQ(400, crop.height);
    EXPECT_DOUBLE_EQ(800.0, crop.area.width);
    EXPECT_DOUBLE_EQ(100.0, crop.area.x);
    EXPECT_DOUBLE_EQ(500.0, crop.area.height);
}

} // namespace

namespace {

TEST(Dither, KeepHueDimsBrightColoursAsAWhole) {
    tool::RgbImage yellow(64, 64);
    for (int i = 0; i < 64 * 64; ++i) {
        yellow.rgb[3 * i] = 255;
        yellow.rgb[3 * i + 1] = 220;
        yellow.rgb[3 * i + 2] = 40;
    }
    const float source_ratio = tool::srgb_to_linear(220) / tool::srgb_to_linear(255);
    auto green_over_red = [&](tool::Overflow overflow) {
        const tool::LinearImage linear = tool::to_linear(yellow);
        const auto bytes =
            tool::quantize(linear, tool::cube_palette(), tool::Dither::diffusion, overflow);
        const double red = mean_linear(bytes, 64, 0, 0, 64, 64, tool::cube_palette(), 0);
        const double green = mean_linear(bytes, 64, 0, 0, 64, 64, tool::cube_palette(), 1);
        return green / red;
    };
    EXPECT_NEAR(source_ratio, green_over_red(tool::Overflow::keep_hue), 0.02);
}

// A colour beyond the cube is dithered to the cube's colour that looks most like it,
// which for bright yellow is much closer than limiting each channel on its own.
TEST(Dither, ColoursBeyondTheCubeLookAsCloseAsItCanShow) {
    for (const auto& rgb : {std::array<std::uint8_t, 3>{255, 220, 40},
                            {255, 255, 255},
                            {250, 120, 200},
                            {40, 250, 60}}) {
        tool::RgbImage flat(64, 64);
        for (int i = 0; i < 64 * 64; ++i) {
            std::copy(rgb.begin(), rgb.end(), flat.rgb.begin() + 3 * i);
        }
        const auto bytes =
            tool::quantize(tool::to_linear(flat), tool::cube_palette(), tool::Dither::diffusion);
        float want[3], clipped[3], got[3];
        const std::vector<float>* levels[3] = {&tool::cube_red_levels(),
                                               &tool::cube_green_blue_levels(),
                                               &tool::cube_green_blue_levels()};
        for (int c = 0; c < 3; ++c) {
            want[c] = tool::srgb_to_linear(rgb[c]);
            clipped[c] = std::min(want[c], levels[c]->back());
            got[c] =
                static_cast<float>(mean_linear(bytes, 64, 8, 8, 48, 48, tool::cube_palette(), c));
        }
        const tool::Lab target = tool::linear_to_lab(want);
        EXPECT_LE(tool::lab_distance2(target, tool::linear_to_lab(got)),
                  tool::lab_distance2(target, tool::linear_to_lab(clipped)) + 0.01)
            << int(rgb[0]) << "," << int(rgb[1]) << "," << int(rgb[2]);
    }
}

// Adapters 1 and 2 show cube entry 16 black once the browser has been shown. Pictures
// never use it: its colour and everything around it is dithered from the others, and
// a field of exactly that colour keeps its light without a tint of red or blue.
TEST(Dither, NeverWritesIndex16) {
    tool::RgbImage green(640, 400);
    const std::uint8_t* sixteen = tool::cube_palette().colours[tool::CUBE_UNSHOWN_INDEX].rgb8;
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 640; ++x) {
            // The left half is entry 16's own colour, the right half a ramp through it.
            const std::uint8_t g = x < 320 ? sixteen[1] : static_cast<std::uint8_t>(100 + y / 7);
            const std::uint8_t p[3] = {0, g, static_cast<std::uint8_t>(x < 320 ? 0 : y % 3)};
            std::copy(p, p + 3, green.at(x, y));
        }
    }
    for (const tool::Dither dither : {tool::Dither::diffusion, tool::Dither::none}) {
        for (const tool::RgbImage& image : {green, random_image(640, 400, 3)}) {
            const Converted c = convert_picture(image, {RawKind::picture, dither, Fit::letterbox});
            ASSERT_EQ(0, std::count(c.bytes.begin(), c.bytes.end(), tool::CUBE_UNSHOWN_INDEX));
        }
    }
    const Converted c =
        convert_picture(green, {RawKind::picture, Dither::diffusion, Fit::letterbox});
    const float* want = tool::cube_palette().colours[tool::CUBE_UNSHOWN_INDEX].linear;
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_NEAR(want[channel],
                    mean_linear(c.bytes, 640, 20, 20, 280, 360, tool::cube_palette(), channel),
                    0.003)
            << channel;
    }
}

} // namespace
