/*
 * Paints skies, mountains and simple shapes on a float canvas. Colours enter through hex, which
 * turns sRGB into linear light, and are mixed in that form. The shapes compute how far a pixel is
 * covered and pass it to Canvas::blend, the one place that writes pixels, so a later shape lies
 * over earlier ones. Natural texture comes from hash01 by way of noise and fractal: it depends on
 * position and seed alone, so a scene is the same each time.
 */
#include "demo/demo_paint.h"

#include <algorithm>
#include <cmath>

#include "image/colour_space.h"

namespace tool::demo {

// Takes 0xRRGGBB. The casts cut off the higher bits: 0xF4F6FA >> 8 is 0xF4F6, of which F6 remains
// as green.
Colour hex(std::uint32_t rgb) {
    return {srgb_to_linear(static_cast<std::uint8_t>(rgb >> 16)),
            srgb_to_linear(static_cast<std::uint8_t>(rgb >> 8)),
            srgb_to_linear(static_cast<std::uint8_t>(rgb))};
}

// t is not clamped: 0 gives a, 1 gives b, and values outside that range overshoot.
Colour mix(Colour a, Colour b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Factors above 1 may push a component past 1; nothing is cut off here.
Colour scaled(Colour c, float f) {
    return {c.r * f, c.g * f, c.b * f};
}

// The two edges must differ, or the division is by zero. The curve is flat at both ends: between 0
// and 1, x 0.25 gives 0.156 and 0.5 gives 0.5.
float smoothstep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

namespace {

// Shifts with xor and odd multipliers can be undone, so different inputs never collapse into one
// output here.
std::uint32_t mix_bits(std::uint32_t h) {
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

float lattice(int x, int y, std::uint32_t seed) {
    return hash01(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), seed);
}

} // namespace

// Dropping 8 bits leaves 24, which a float holds exactly, so the result reaches 0 but stays below
// 1. b is mixed before it meets a, so swapping the two gives another value.
float hash01(std::uint32_t a, std::uint32_t b, std::uint32_t seed) {
    return static_cast<float>(mix_bits(a * 0x9E3779B1u ^ mix_bits(b + 0x85EBCA77u * seed)) >> 8) /
           16777216.0f;
}

float noise(float x, float y, std::uint32_t seed) {
    // floor and not a plain cast, which would round towards zero: x -0.3 belongs to cell -1, at
    // 0.7 of its width.
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int ix = static_cast<int>(fx);
    const int iy = static_cast<int>(fy);
    // smoothstep flattens the blend at the cell borders, so the lattice does not show as creases.
    const float tx = smoothstep(0, 1, x - fx);
    const float ty = smoothstep(0, 1, y - fy);
    const float top =
        lattice(ix, iy, seed) + (lattice(ix + 1, iy, seed) - lattice(ix, iy, seed)) * tx;
    const float bottom = lattice(ix, iy + 1, seed) +
                         (lattice(ix + 1, iy + 1, seed) - lattice(ix, iy + 1, seed)) * tx;
    return top + (bottom - top) * ty;
}

// Needs at least one octave, or it divides zero by zero. Three octaves weigh 0.5, 0.25 and 0.125;
// dividing by their sum, 0.875, brings the result back to the range 0 to 1.
float fractal(float x, float y, int octaves, std::uint32_t seed) {
    float sum = 0;
    float weight = 0.5f;
    float total = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += weight * noise(x, y, seed + static_cast<std::uint32_t>(o) * 101u);
        total += weight;
        // A factor slightly off 2 keeps the octaves' lattice points from falling on top of each
        // other.
        x *= 2.03f;
        y *= 2.03f;
        weight *= 0.5f;
    }
    return sum / total;
}

// A cut through the noise at a fixed y, stretched from 0..1 to -1..1.
float ridge_line(float x, int octaves, std::uint32_t seed) {
    return fractal(x, 0.5f, octaves, seed) * 2 - 1;
}

// Moves the pixel towards c by amount: 0.25 goes a quarter of the way, 1 or more replaces it.
// Shapes rely on the bounds check here and loop past the picture's edges.
void Canvas::blend(int x, int y, Colour c, float amount) {
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height || amount <= 0) {
        return;
    }
    amount = std::min(amount, 1.0f);
    float* p = image_.at(x, y);
    p[0] += (c.r - p[0]) * amount;
    p[1] += (c.g - p[1]) * amount;
    p[2] += (c.b - p[2]) * amount;
}

// Outside the picture this gives the nearest edge pixel, so the image must not be empty.
Colour Canvas::get(int x, int y) const {
    x = std::clamp(x, 0, image_.width - 1);
    y = std::clamp(y, 0, image_.height - 1);
    const float* p = image_.at(x, y);
    return {p[0], p[1], p[2]};
}

// Both end rows are painted. The blend is measured from y0 even where that lies above the picture:
// from -10 to 10, row 0 is already half way. The max below avoids dividing by zero for a single
// row.
void Canvas::vertical_gradient(int y0, int y1, Colour top, Colour bottom) {
    for (int y = std::max(y0, 0); y <= std::min(y1, image_.height - 1); ++y) {
        const Colour c = mix(top, bottom, static_cast<float>(y - y0) / std::max(1, y1 - y0));
        for (int x = 0; x < image_.width; ++x) {
            blend(x, y, c, 1);
        }
    }
}

void Canvas::sun(float cx, float cy, float radius, Colour c, float glow) {
    const int reach = static_cast<int>(radius + glow) + 1;
    for (int y = static_cast<int>(cy) - reach; y <= static_cast<int>(cy) + reach; ++y) {
        for (int x = static_cast<int>(cx) - reach; x <= static_cast<int>(cx) + reach; ++x) {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // The half pixel added here softens the rim: a pixel centre exactly on the circle is
            // covered by half.
            const float disc = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
            const float halo =
                glow > 0 ? 0.45f * std::pow(std::max(0.0f, 1 - (d - radius) / glow), 2.0f) : 0.0f;
            // The halo counts only outside the radius, since its formula exceeds 0.45 inside. With
            // radius 20 and glow 40, a pixel at distance 40 gets 0.45 * 0.25, about 0.11.
            blend(x, y, c, std::max(disc, d > radius ? halo : 0.0f));
        }
    }
}

// Both corners are included, so equal coordinates paint one pixel, and reversed ones paint
// nothing.
void Canvas::rectangle(int x0, int y0, int x1, int y1, Colour c, float amount) {
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            blend(x, y, c, amount);
        }
    }
}

void Canvas::triangle(float ax, float ay, float bx, float by, float cx, float cy, Colour c) {
    const int x0 = static_cast<int>(std::floor(std::min({ax, bx, cx})));
    const int x1 = static_cast<int>(std::ceil(std::max({ax, bx, cx})));
    const int y0 = static_cast<int>(std::floor(std::min({ay, by, cy})));
    const int y1 = static_cast<int>(std::ceil(std::max({ay, by, cy})));
    // Twice the signed area. Its sign tells which way round the corners were given, and edge uses
    // it so that inside is positive for either order.
    const float area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    const float sign = area < 0 ? -1.0f : 1.0f;
    // Signed distance of a point to an edge, positive inside.
    auto edge = [sign](float px, float py, float qx, float qy, float x, float y) {
        const float length = std::hypot(qx - px, qy - py);
        // Dividing by the edge's length turns the cross product into pixels; the lower bound
        // covers two corners in the same place.
        return sign * ((qx - px) * (y - py) - (qy - py) * (x - px)) / std::max(length, 1e-6f);
    };
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float px = x + 0.5f;
            const float py = y + 0.5f;
            // The nearest edge decides: half a pixel inside is full cover, on the edge half, half
            // a pixel outside none.
            const float d = std::min({edge(ax, ay, bx, by, px, py), edge(bx, by, cx, cy, px, py),
                                      edge(cx, cy, ax, ay, px, py)});
            blend(x, y, c, std::clamp(d + 0.5f, 0.0f, 1.0f));
        }
    }
}

void Canvas::ellipse(float cx, float cy, float rx, float ry, Colour c, float amount) {
    for (int y = static_cast<int>(cy - ry) - 1; y <= static_cast<int>(cy + ry) + 1; ++y) {
        for (int x = static_cast<int>(cx - rx) - 1; x <= static_cast<int>(cx + rx) + 1; ++x) {
            const float dx = (x + 0.5f - cx) / rx;
            const float dy = (y + 0.5f - cy) / ry;
            // Distance to the rim, exact for a circle and approximate otherwise. With radii 40 and
            // 10, the rim fades over about 1 pixel at the top but about 4 at the sides. Both radii
            // must be above 0.
            const float d = (1 - std::sqrt(dx * dx + dy * dy)) * std::min(rx, ry);
            blend(x, y, c, amount * std::clamp(d + 0.5f, 0.0f, 1.0f));
        }
    }
}

namespace {

// Mountain crests: ridged noise, sharp at the peaks, 0..1.
float crest(float x, int octaves, std::uint32_t seed) {
    // The noise is folded at its middle: 0.5 becomes 1, while 0 and 1 become 0. Squaring then
    // narrows the peaks: 0.4 folds to 0.8 and counts as 0.64.
    float sum = 0;
    float weight = 0.5f;
    float total = 0;
    for (int o = 0; o < octaves; ++o) {
        const float n =
            1 - std::abs(2 * noise(x, 0.5f, seed + static_cast<std::uint32_t>(o) * 31u) - 1);
        sum += weight * n * n;
        total += weight;
        x *= 2.1f;
        weight *= 0.45f;
    }
    return sum / total;
}

} // namespace

// Paints a mountain range column by column, from its crest down to floor. Heights are y values, so
// a crest of 1 reaches up to base - amplitude. The colour runs from far at the crest to near at
// one amplitude below it.
void Canvas::ridge(float base, float amplitude, float feature, Colour near, Colour far,
                   std::uint32_t seed, float snow_line, float floor) {
    const Colour snow = hex(0xF4F6FA);
    const int bottom = std::min(image_.height, static_cast<int>(floor));
    for (int x = 0; x < image_.width; ++x) {
        const float top = base - amplitude * crest(x / feature, 6, seed);
        // Light from the left, by the slope of the crest's broad shape.
        const float slope =
            amplitude * (crest((x - 3) / feature, 3, seed) - crest((x + 3) / feature, 3, seed)) / 6;
        const float light = std::clamp(1.0f + slope * 0.6f, 0.55f, 1.35f);
        for (int y = std::max(0, static_cast<int>(top)); y < bottom; ++y) {
            const float depth = std::clamp((y - top) / std::max(amplitude, 1.0f), 0.0f, 1.0f);
            const float texture = fractal(x / 7.0f, y / 11.0f, 3, seed + 7);
            Colour c = mix(far, near, depth);
            c = scaled(c, (0.7f + 0.3f * light + (light - 1) * (1 - depth)) *
                              (0.85f + 0.3f * texture));
            // The noise raises the snow's lower edge by up to 10 pixels, which makes it ragged. A
            // snow_line of 0 or less turns snow off.
            if (snow_line > 0 && y < snow_line - 10 * fractal(x / 13.0f, y / 5.0f, 3, seed + 3)) {
                c = mix(c, scaled(snow, std::min(light, 1.1f)), 0.9f);
            }
            // Softens the crest: with its top at 99.4, row 99 is covered by 0.6 and row 100 fully.
            blend(x, y, c, std::clamp(y + 1 - top, 0.0f, 1.0f));
        }
    }
}

void Canvas::clouds(int bottom, float cover, Colour c, std::uint32_t seed) {
    for (int y = 0; y <= std::min(bottom, image_.height - 1); ++y) {
        // Clouds flatten and thin towards the horizon.
        const float squash = 1.0f + 3.0f * y / std::max(bottom, 1);
        for (int x = 0; x < image_.width; ++x) {
            const float n = fractal(x / 90.0f, y * squash / 60.0f, 5, seed);
            // cover moves the threshold: at 0.5, cloud begins where the noise passes 0.5 and is
            // densest from 0.75 on. At 0 there is none.
            const float density = smoothstep(1 - cover, 1 - cover + 0.25f, n);
            if (density > 0) {
                const float shade = 0.8f + 0.2f * (1 - fractal(x / 30.0f, y / 12.0f, 3, seed + 9));
                blend(x, y, scaled(c, shade), density * 0.9f);
            }
        }
    }
}

void Canvas::stars(int bottom, int count, std::uint32_t seed) {
    for (int i = 0; i < count; ++i) {
        // The second argument, 1, 2 or 3, gives one star three independent numbers for x, y and
        // brightness.
        const int x =
            static_cast<int>(hash01(static_cast<std::uint32_t>(i), 1, seed) * image_.width);
        const int y = static_cast<int>(hash01(static_cast<std::uint32_t>(i), 2, seed) * bottom);
        // The cube makes bright stars rare: 0.5 gives just 0.3, and a value above about 0.91 is
        // needed to pass 0.8 and get the faint cross below.
        const float bright =
            0.2f + 0.8f * std::pow(hash01(static_cast<std::uint32_t>(i), 3, seed), 3.0f);
        blend(x, y, hex(0xFFFFF0), bright);
        if (bright > 0.8f) {
            for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                blend(x + dx, y + dy, hex(0xFFFFF0), bright * 0.35f);
            }
        }
    }
}

} // namespace tool::demo
