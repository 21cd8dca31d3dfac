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

// One byte a pixel, rows top first.
std::vector<std::uint8_t> quantize(const LinearImage &image, const Palette &palette, Dither dither);

} // namespace tool
