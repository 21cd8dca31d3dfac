/*
 * Converts whole pictures between 8-bit sRGB and linear floats, value by value, as both kinds
 * store their channels in the same order.
 */
#include "image/linear_image.h"

#include "image/colour_space.h"

namespace tool {

LinearImage to_linear(const RgbImage& image) {
    LinearImage out(image.width, image.height);
    const auto& table = srgb_to_linear_table();
    for (std::size_t i = 0; i < image.rgb.size(); ++i) {
        out.rgb[i] = table[image.rgb[i]];
    }
    return out;
}

RgbImage to_srgb(const LinearImage& image) {
    RgbImage out(image.width, image.height);
    for (std::size_t i = 0; i < image.rgb.size(); ++i) {
        // Values outside 0..1 are clamped here, so overshoot is lost.
        out.rgb[i] = linear_to_srgb8(image.rgb[i]);
    }
    return out;
}

} // namespace tool
