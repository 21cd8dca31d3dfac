// A true-colour picture: 8-bit sRGB, three bytes a pixel, rows top first.
#pragma once

#include <cstdint>
#include <vector>

namespace tool {

// Rows follow each other without padding, so rgb must hold width * height * 3 bytes; at relies on
// this and checks no bounds.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    RgbImage() = default;
    // Both sizes are widened before multiplying, so the product is not limited to int. The bytes
    // start at zero, which is black.
    RgbImage(int w, int h)
        : width(w), height(h), rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3) {}

    std::uint8_t* at(int x, int y) {
        return rgb.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                             static_cast<std::size_t>(x)) *
                                3;
    }
    const std::uint8_t* at(int x, int y) const {
        return rgb.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                             static_cast<std::size_t>(x)) *
                                3;
    }
};

} // namespace tool
