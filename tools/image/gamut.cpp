#include "image/gamut.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "image/colour_space.h"

namespace tool {

namespace {

// The grid is even in the square root of linear intensity, which is close to even in
// lightness, so that dark colours get as fine a grid as bright ones.
constexpr int STEPS = 16;
constexpr int NODES = STEPS + 1;

// The colour of the box nearest to want in CIELAB, by a pattern search from the
// channel-by-channel clipped colour. The distance is smooth over the box, and the
// clipped colour is close to the best, so a search along the channels finds it.
void nearest_in_box(const float want[3], const float low[3], const float high[3], float out[3]) {
    const Lab target = linear_to_lab(want);
    for (int c = 0; c < 3; ++c) {
        out[c] = std::clamp(want[c], low[c], high[c]);
    }
    float best = lab_distance2(target, linear_to_lab(out));
    for (float step = 0.03125f; step > 5e-4f; step /= 2) {
        for (bool moved = true; moved;) {
            moved = false;
            for (int c = 0; c < 3; ++c) {
                for (const float sign : {-1.0f, 1.0f}) {
                    float trial[3] = {out[0], out[1], out[2]};
                    trial[c] = std::clamp(trial[c] + sign * step, low[c], high[c]);
                    const float d = lab_distance2(target, linear_to_lab(trial));
                    if (d < best) {
                        best = d;
                        std::copy(trial, trial + 3, out);
                        moved = true;
                    }
                }
            }
        }
    }
}

} // namespace

GamutFit::GamutFit(const float low[3], const float high[3])
    : nodes_(static_cast<std::size_t>(NODES) * NODES * NODES * 3,
             std::numeric_limits<float>::quiet_NaN()),
      cells_ready_(static_cast<std::size_t>(STEPS) * STEPS * STEPS, 0) {
    std::copy(low, low + 3, low_);
    std::copy(high, high + 3, high_);
}

void GamutFit::find_cell(int r, int g, int b) {
    std::uint8_t& ready = cells_ready_[(static_cast<std::size_t>(r) * STEPS + g) * STEPS + b];
    if (ready) {
        return;
    }
    for (int corner = 0; corner < 8; ++corner) {
        const int at[3] = {r + (corner & 1), g + (corner >> 1 & 1), b + (corner >> 2 & 1)};
        float* n = &nodes_[((static_cast<std::size_t>(at[0]) * NODES + at[1]) * NODES + at[2]) * 3];
        if (std::isnan(n[0])) {
            float want[3];
            for (int c = 0; c < 3; ++c) {
                const float u = static_cast<float>(at[c]) / STEPS;
                want[c] = u * u;
            }
            nearest_in_box(want, low_, high_, n);
        }
    }
    ready = 1;
}

void GamutFit::fit(float colour[3]) {
    if (colour[0] >= low_[0] && colour[0] <= high_[0] && colour[1] >= low_[1] &&
        colour[1] <= high_[1] && colour[2] >= low_[2] && colour[2] <= high_[2]) {
        return;
    }
    int cell[3];
    float frac[3];
    for (int c = 0; c < 3; ++c) {
        const float u = std::sqrt(std::clamp(colour[c], 0.0f, 1.0f)) * STEPS;
        cell[c] = std::min(static_cast<int>(u), STEPS - 1);
        frac[c] = u - static_cast<float>(cell[c]);
    }
    find_cell(cell[0], cell[1], cell[2]);
    const float* base =
        &nodes_[((static_cast<std::size_t>(cell[0]) * NODES + cell[1]) * NODES + cell[2]) * 3];
    constexpr std::size_t R = NODES * NODES * 3, G = NODES * 3, B = 3;
    for (int c = 0; c < 3; ++c) {
        const float* n = base + c;
        // Along blue, then green, then red.
        const float g0 = std::lerp(n[0], n[B], frac[2]) * (1 - frac[1]) +
                         std::lerp(n[G], n[G + B], frac[2]) * frac[1];
        const float g1 = std::lerp(n[R], n[R + B], frac[2]) * (1 - frac[1]) +
                         std::lerp(n[R + G], n[R + G + B], frac[2]) * frac[1];
        colour[c] = std::clamp(std::lerp(g0, g1, frac[0]), low_[c], high_[c]);
    }
}

} // namespace tool
