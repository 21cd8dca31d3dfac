#include "image/dither.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "image/gamut.h"

namespace tool {

namespace {

struct Share {
    int dx, dy;
    float weight;
};

// Floyd and Steinberg's weights, for left-to-right rows; right-to-left rows mirror dx.
constexpr std::array<Share, 4> KERNEL = {{
    {1, 0, 7 / 16.0f},
    {-1, 1, 3 / 16.0f},
    {0, 1, 5 / 16.0f},
    {1, 1, 1 / 16.0f},
}};
constexpr int KERNEL_ROWS = 2;
constexpr int MARGIN = 2; // columns of error buffer on each side, so no share needs a test

// The nearest of a channel's ascending levels (levels of linear intensity).
int nearest_level(const std::vector<float>& levels, float v) {
    int best = 0;
    for (int i = 1; i < static_cast<int>(levels.size()); ++i) {
        if (std::abs(levels[i] - v) < std::abs(levels[best] - v)) {
            best = i;
        }
    }
    return best;
}

// Chooses the palette colour for a wanted colour and says what it is in linear light.
// The cube's channels are chosen each on its own, which gives the nearest colour in
// linear light; index 16 is left out.
struct CubeChooser {
    const std::vector<float>& red = cube_red_levels();
    const std::vector<float>& green_blue = cube_green_blue_levels();
    float low[3] = {red.front(), green_blue.front(), green_blue.front()};
    float high[3] = {red.back(), green_blue.back(), green_blue.back()};

    std::uint8_t operator()(const float want[3], float got[3]) const {
        std::uint8_t index =
            cube_index(nearest_level(red, want[0]), nearest_level(green_blue, want[1]),
                       nearest_level(green_blue, want[2]));
        if (index == CUBE_UNSHOWN_INDEX) {
            // Its green neighbours keep red and blue at 0, so the error owed stays one
            // that later pixels can repay; a colour with some red or blue would owe a
            // negative amount that no colour at level 0 repays, tinting the area.
            index = want[1] < green_blue[4] ? cube_index(0, 3, 0) : cube_index(0, 5, 0);
        }
        const float* colour = cube_palette().colours[index].linear;
        std::copy(colour, colour + 3, got);
        return index;
    }
};

struct SearchChooser {
    const Palette& palette;
    float low[3] = {0, 0, 0};
    float high[3] = {1, 1, 1};

    std::uint8_t operator()(const float want[3], float got[3]) const {
        const std::uint8_t index = nearest_colour_linear(palette, want);
        std::copy(palette.colours[index].linear, palette.colours[index].linear + 3, got);
        return index;
    }
};

// Dims a colour beyond the highest levels as a whole until it fits.
void dim_to_fit(float colour[3], const float high[3]) {
    float scale = 1;
    for (int c = 0; c < 3; ++c) {
        if (colour[c] > high[c]) {
            scale = std::min(scale, high[c] / colour[c]);
        }
    }
    for (int c = 0; c < 3; ++c) {
        colour[c] *= scale;
    }
}

template <class Chooser>
std::vector<std::uint8_t> diffuse(const LinearImage& image, const Chooser& choose,
                                  Overflow overflow) {
    GamutFit gamut(choose.low, choose.high);
    const int w = image.width;
    const int stride = (w + 2 * MARGIN) * 3;
    // Errors owed to the current row and the rows below it, in a ring.
    std::vector<float> errors(static_cast<std::size_t>(stride) * (KERNEL_ROWS), 0.0f);
    auto error_row = [&](int y) {
        return errors.data() + static_cast<std::size_t>(y % KERNEL_ROWS) * stride + MARGIN * 3;
    };
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * image.height);
    for (int y = 0; y < image.height; ++y) {
        const bool forward = y % 2 == 0;
        float* here = error_row(y);
        for (int i = 0; i < w; ++i) {
            const int x = forward ? i : w - 1 - i;
            float source[3] = {image.at(x, y)[0], image.at(x, y)[1], image.at(x, y)[2]};
            if (overflow == Overflow::keep_hue) {
                dim_to_fit(source, choose.high);
            } else {
                gamut.fit(source);
            }
            float want[3];
            for (int c = 0; c < 3; ++c) {
                // A colour the palette cannot reach is aimed at its nearest edge, so
                // that the error owed never grows beyond what the palette can repay.
                want[c] = std::clamp(source[c] + here[3 * x + c], choose.low[c], choose.high[c]);
            }
            float got[3];
            out[static_cast<std::size_t>(y) * w + x] = choose(want, got);
            for (const Share& share : KERNEL) {
                const int tx = x + (forward ? share.dx : -share.dx);
                float* target = error_row(y + share.dy) + 3 * tx;
                for (int c = 0; c < 3; ++c) {
                    target[c] += share.weight * (want[c] - got[c]);
                }
            }
        }
        std::fill(here - MARGIN * 3, here - MARGIN * 3 + stride, 0.0f);
    }
    return out;
}

std::vector<std::uint8_t> nearest(const LinearImage& image, const Palette& palette,
                                  Overflow overflow) {
    const CubeChooser cube;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(image.width) * image.height);
    for (std::size_t i = 0; i < out.size(); ++i) {
        float colour[3] = {image.rgb[3 * i], image.rgb[3 * i + 1], image.rgb[3 * i + 2]};
        if (overflow == Overflow::keep_hue && palette.is_cube) {
            dim_to_fit(colour, cube.high);
        }
        out[i] = nearest_colour_linear(palette, colour);
    }
    return out;
}

} // namespace

std::vector<std::uint8_t> quantize(const LinearImage& image, const Palette& palette, Dither dither,
                                   Overflow overflow) {
    if (dither == Dither::none) {
        return nearest(image, palette, overflow);
    }
    if (palette.is_cube) {
        return diffuse(image, CubeChooser{}, overflow);
    }
    // The 16 browser colours reach white: nothing overflows them.
    return diffuse(image, SearchChooser{palette}, Overflow::closest);
}

} // namespace tool
