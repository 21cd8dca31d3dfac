// Reducing a linear-light picture to the bytes of a palette.
#pragma once

#include <cstdint>
#include <vector>

#include "linear_image.h"
#include "palette.h"

namespace tool {

enum class Dither {
    none,      // every pixel becomes its nearest palette colour
    diffusion, // serpentine error diffusion in linear light
};

// What becomes of colours brighter than the colour cube can show (its brightest
// red is 195 of 255, green and blue 227).
enum class Overflow {
    clip,     // each channel is limited on its own: closest, but bright yellows turn
              // green and whites cyan
    keep_hue, // the colour is dimmed as a whole until it fits, keeping its hue
};

// One byte a pixel, rows top first.
std::vector<std::uint8_t> quantize(const LinearImage& image, const Palette& palette, Dither dither,
                                   Overflow overflow = Overflow::clip);

} // namespace tool
