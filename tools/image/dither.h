// Reducing a linear-light picture to the bytes of a palette.
#pragma once

#include <cstdint>
#include <vector>

#include "image/linear_image.h"
#include "image/palette.h"

namespace tool {

enum class Dither {
    none,      // every pixel becomes its nearest palette colour
    diffusion, // serpentine error diffusion in linear light
};

// What becomes of colours brighter than the colour cube can show (its brightest
// red is 195 of 255, green and blue 227).
enum class Overflow {
    closest,  // the cube's colour that looks most like it (CIELAB): bright colours
              // lose some lightness and saturation but keep their look
    keep_hue, // the colour is dimmed as a whole until it fits, keeping its hue
};

// One byte a pixel, rows top first. In the colour cube, index 16 is never written:
// adapters 1 and 2 show it black once the browser has been shown.
std::vector<std::uint8_t> quantize(const LinearImage& image, const Palette& palette, Dither dither,
                                   Overflow overflow = Overflow::closest);

} // namespace tool
