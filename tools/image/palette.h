// The kiosk's two palettes as the monitor shows them: the colour cube of the
// 256-colour pictures and the 16 browser colours of the strips and the map.
#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

#include "image/colour_space.h"
#include "kiosk_format/colours.h"

namespace tool {

struct Palette {
    struct Colour {
        std::uint8_t rgb8[3]; // 8-bit, as the monitor shows the 6-bit DAC value
        float linear[3];
        Lab lab;
    };
    std::vector<Colour> colours;
    bool is_cube = false;      // the 2-3-3 cube: each channel can be chosen on its own
    std::bitset<256> left_out; // colours that are never chosen
};

const Palette& cube_palette();
const Palette& browser_palette();

// The cube colour that pictures never use: adapters 1 and 2 show it black once the
// browser has been shown.
constexpr int CUBE_UNSHOWN_INDEX = BLACKED_OUT_CUBE_COLOUR;

// The colour of the palette that looks most like the linear colour (smallest CIELAB
// distance; the lowest index among equals), never one left out (in the cube,
// CUBE_UNSHOWN_INDEX).
std::uint8_t nearest_colour_linear(const Palette& palette, const float linear[3]);

// Cube levels: the byte of the cube colour with red level r (0..3), green g and blue
// b (0..7), and the linear intensity of each level.
inline std::uint8_t cube_index(int r, int g, int b) {
    return static_cast<std::uint8_t>(r | g << 2 | b << 5);
}
const std::vector<float>& cube_red_levels();
const std::vector<float>& cube_green_blue_levels();

} // namespace tool
