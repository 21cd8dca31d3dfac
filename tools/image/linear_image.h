// A picture in linear light: three floats a pixel (red, green, blue, 0..1).
#pragma once

#include <vector>

#include "image/rgb_image.h"

namespace tool {

// Rows are stored top to bottom without padding, and rgb must hold width * height * 3 values for
// at() to be valid.
struct LinearImage {
    int width = 0;
    int height = 0;
    std::vector<float> rgb;

    LinearImage() = default;
    // All values start at 0, which is black.
    LinearImage(int w, int h)
        : width(w), height(h), rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3) {}

    // Points at the red value, with green and blue after it. In a picture 10 wide, (3, 2) is at (2
    // * 10 + 3) * 3 = 69. x and y must lie inside the picture.
    float* at(int x, int y) {
        return rgb.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                             static_cast<std::size_t>(x)) *
                                3;
    }
    const float* at(int x, int y) const {
        return rgb.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                             static_cast<std::size_t>(x)) *
                                3;
    }
};

LinearImage to_linear(const RgbImage& image);
RgbImage to_srgb(const LinearImage& image);

} // namespace tool
