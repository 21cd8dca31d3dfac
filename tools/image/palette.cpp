/*
 * Builds the two palettes and finds colours in them. Each DAC colour is converted once to 8-bit,
 * linear and CIELAB form, so a search converts just the wanted colour. The palettes and level
 * lists are made on first use and then shared read-only for the rest of the run.
 */
#include "image/palette.h"

#include "kiosk_format/colours.h"
#include "platform/dac.h"

namespace tool {

namespace {

Palette::Colour colour_from_dac(const std::uint8_t dac[3]) {
    Palette::Colour c{};
    for (int k = 0; k < 3; ++k) {
        c.rgb8[k] = pc::dac_to_8bit(dac[k]);
        c.linear[k] = srgb_to_linear(c.rgb8[k]);
    }
    c.lab = linear_to_lab(c.linear);
    return c;
}

// Level i is the DAC value i * step in linear light, in ascending order: levels(4, 16) covers 0,
// 16, 32 and 48, levels(8, 8) covers 0 to 56.
std::vector<float> levels(int count, int step) {
    std::vector<float> result;
    for (int i = 0; i < count; ++i) {
        result.push_back(srgb_to_linear(pc::dac_to_8bit(static_cast<std::uint8_t>(i * step))));
    }
    return result;
}

} // namespace

const Palette& cube_palette() {
    static const Palette palette = [] {
        Palette p;
        p.is_cube = true;
        p.left_out.set(CUBE_UNSHOWN_INDEX);
        // Colours are added in index order, since a colour's position is the byte written for a
        // pixel.
        for (int i = 0; i < 256; ++i) {
            std::uint8_t dac[3];
            cube_colour(i, dac);
            p.colours.push_back(colour_from_dac(dac));
        }
        return p;
    }();
    return palette;
}

const Palette& browser_palette() {
    static const Palette palette = [] {
        Palette p;
        for (const auto& dac : BROWSER_COLOURS) {
            p.colours.push_back(colour_from_dac(dac));
        }
        return p;
    }();
    return palette;
}

const std::vector<float>& cube_red_levels() {
    static const std::vector<float> red = levels(4, 16);
    return red;
}

const std::vector<float>& cube_green_blue_levels() {
    static const std::vector<float> green_blue = levels(8, 8);
    return green_blue;
}

std::uint8_t nearest_colour_linear(const Palette& palette, const float linear[3]) {
    const Lab lab = linear_to_lab(linear);
    // Colour 0 is the starting candidate, so the palette must not be empty.
    std::size_t best = 0;
    float best_distance = lab_distance2(lab, palette.colours[0].lab);
    for (std::size_t i = 1; i < palette.colours.size(); ++i) {
        const float d = lab_distance2(lab, palette.colours[i].lab);
        if (d < best_distance && !palette.left_out[i]) {
            best_distance = d;
            best = i;
        }
    }
    return static_cast<std::uint8_t>(best);
}

} // namespace tool
