// sRGB and linear light. Pictures are stored in sRGB, but light adds up linearly, so
// scaling and dithering work on linear values.
#pragma once

#include <array>
#include <cstdint>

namespace tool {

// Linear intensity 0..1 of each 8-bit sRGB value.
const std::array<float, 256>& srgb_to_linear_table();

inline float srgb_to_linear(std::uint8_t v) {
    return srgb_to_linear_table()[v];
}

// The sRGB value 0..1 of a linear intensity (clamped to 0..1).
float linear_to_srgb(float linear);

// Rounded to 8 bits.
std::uint8_t linear_to_srgb8(float linear);

struct Lab {
    float l, a, b;
};

// CIELAB (D65) of a linear RGB colour, for telling how alike two colours look.
Lab linear_to_lab(const float rgb[3]);

inline float lab_distance2(const Lab& p, const Lab& q) {
    return (p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b);
}

} // namespace tool
