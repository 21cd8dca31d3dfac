/*
 * Converts between 8-bit sRGB, linear intensity and CIELAB. Decoding goes through a table built
 * once, while encoding is computed for each value.
 */
#include "image/colour_space.h"

#include <algorithm>
#include <cmath>

namespace tool {

const std::array<float, 256>& srgb_to_linear_table() {
    // Built on the first call and shared after that. Values up to 10 take the straight segment (10
    // / 255 = 0.0392); 128 takes the power curve and gives about 0.216.
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const double s = i / 255.0;
            t[i] =
                static_cast<float>(s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4));
        }
        return t;
    }();
    return table;
}

float linear_to_srgb(float linear) {
    // Clamping first keeps negative input away from pow, which would return NaN.
    const double v = std::clamp(static_cast<double>(linear), 0.0, 1.0);
    return static_cast<float>(v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055);
}

std::uint8_t linear_to_srgb8(float linear) {
    // Rounds rather than truncates: 0.5 encodes to about 0.7354, times 255 is 187.5 and a little,
    // so 188.
    return static_cast<std::uint8_t>(std::lround(linear_to_srgb(linear) * 255.0f));
}

Lab linear_to_lab(const float rgb[3]) {
    const float x = 0.4124564f * rgb[0] + 0.3575761f * rgb[1] + 0.1804375f * rgb[2];
    const float y = 0.2126729f * rgb[0] + 0.7151522f * rgb[1] + 0.0721750f * rgb[2];
    const float z = 0.0193339f * rgb[0] + 0.1191920f * rgb[1] + 0.9503041f * rgb[2];
    auto f = [](float t) {
        return t > 216.0f / 24389.0f ? std::cbrt(t) : (24389.0f / 27.0f * t + 16.0f) / 116.0f;
    };
    // The divisors are the sums of the matrix rows, so equal red, green and blue give equal fx, fy
    // and fz and thus a = b = 0. White comes out as l = 100, black as 0.
    const float fx = f(x / 0.95047f);
    const float fy = f(y);
    const float fz = f(z / 1.08883f);
    return {116.0f * fy - 16.0f, 500.0f * (fx - fy), 200.0f * (fy - fz)};
}

} // namespace tool
