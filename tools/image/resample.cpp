/*
 * Scales part of an 8-bit sRGB picture to a new size and works out where a picture goes in a
 * target area. The filter is applied one axis at a time: make_taps lists source samples and
 * weights for an axis, and resample runs the horizontal list first and the vertical list over that
 * result. Between the two passes the values stay linear floats, and they are limited to 0 to 1
 * only at the end. place does geometry alone; the SourceArea it fills has the form resample takes.
 */
#include "image/resample.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "image/colour_space.h"

namespace tool {

namespace {

constexpr double LOBES = 3.0;

// The curve dips below zero between its lobes, which keeps edges crisp: lanczos(1.5) is 3 * -1 * 1
// / 22.2, about -0.135.
double lanczos(double x) {
    x = std::abs(x);
    // At zero the formula below would divide 0 by 0; its limit there is 1.
    if (x < 1e-9) {
        return 1.0;
    }
    if (x >= LOBES) {
        return 0.0;
    }
    const double px = std::numbers::pi * x;
    return LOBES * std::sin(px) * std::sin(px / LOBES) / (px * px);
}

// For each output sample along one axis, the source samples it reads and their
// weights (summing to 1).
struct Taps {
    std::vector<int> first;
    std::vector<int> count;
    std::vector<int> index;
    std::vector<float> weight;
    int most = 0;
};

Taps make_taps(int source_size, double start, double length, int out_size) {
    Taps taps;
    const double scale = length / out_size;
    const double stretch = std::max(scale, 1.0); // widen the filter when shrinking
    const double support = LOBES * stretch;
    for (int i = 0; i < out_size; ++i) {
        // Sample i covers i to i + 1, so its middle is mapped and half a pixel taken off again.
        // Halving 4 samples to 2 gives scale 2 and a first centre of 0.5, midway between source
        // samples 0 and 1.
        const double centre = start + (i + 0.5) * scale - 0.5;
        const int low = static_cast<int>(std::floor(centre - support)) + 1;
        const int high = static_cast<int>(std::floor(centre + support));
        taps.first.push_back(static_cast<int>(taps.index.size()));
        double sum = 0;
        const std::size_t begin = taps.weight.size();
        for (int j = low; j <= high; ++j) {
            const double w = lanczos((j - centre) / stretch);
            // high can land exactly on the filter's edge, where the weight is zero; such a tap
            // would only cost time.
            if (w == 0.0) {
                continue;
            }
            // Taps beyond the picture read its edge sample instead, so one index can occur several
            // times in a row of taps.
            taps.index.push_back(std::clamp(j, 0, source_size - 1));
            taps.weight.push_back(static_cast<float>(w));
            sum += w;
        }
        // The sampled weights do not add up to exactly 1; without this division flat areas would
        // change brightness slightly from sample to sample.
        for (std::size_t k = begin; k < taps.weight.size(); ++k) {
            taps.weight[k] = static_cast<float>(taps.weight[k] / sum);
        }
        taps.count.push_back(static_cast<int>(taps.weight.size() - begin));
        taps.most = std::max(taps.most, taps.count.back());
    }
    return taps;
}

} // namespace

LinearImage resample(const RgbImage& source, SourceArea area, int width, int height) {
    const Taps across = make_taps(source.width, area.x, area.width, width);
    const Taps down = make_taps(source.height, area.y, area.height, height);
    // Only the source rows that some output row reads are scaled across.
    const int row_low = *std::min_element(down.index.begin(), down.index.end());
    const int row_high = *std::max_element(down.index.begin(), down.index.end());
    const auto& linear = srgb_to_linear_table();

    LinearImage wide(width, row_high - row_low + 1);
    for (int y = row_low; y <= row_high; ++y) {
        const std::uint8_t* row = source.at(0, y);
        float* out = wide.at(0, y - row_low);
        for (int x = 0; x < width; ++x) {
            float r = 0, g = 0, b = 0;
            const int first = across.first[x];
            for (int k = 0; k < across.count[x]; ++k) {
                const std::uint8_t* p = row + 3 * across.index[first + k];
                const float w = across.weight[first + k];
                r += w * linear[p[0]];
                g += w * linear[p[1]];
                b += w * linear[p[2]];
            }
            out[3 * x] = r;
            out[3 * x + 1] = g;
            out[3 * x + 2] = b;
        }
    }

    LinearImage result(width, height);
    for (int y = 0; y < height; ++y) {
        float* out = result.at(0, y);
        const int first = down.first[y];
        for (int k = 0; k < down.count[y]; ++k) {
            // Row 0 of wide holds source row row_low, hence the subtraction.
            const float* in = wide.at(0, down.index[first + k] - row_low);
            const float w = down.weight[first + k];
            for (int i = 0; i < 3 * width; ++i) {
                out[i] += w * in[i];
            }
        }
        // Lanczos rings a little beyond the source's range at sharp edges.
        for (int i = 0; i < 3 * width; ++i) {
            out[i] = std::clamp(out[i], 0.0f, 1.0f);
        }
    }
    return result;
}

Placement place(int source_width, int source_height, int area_width, int area_height, Fit fit,
                double pixel_aspect) {
    // Worked out in square pixels: the area is as tall on the screen as this.
    const double shown_height = area_height * pixel_aspect;
    const double sx = static_cast<double>(area_width) / source_width;
    const double sy = shown_height / source_height;
    Placement p{};
    if (fit == Fit::letterbox) {
        // The smaller scale lets both sides fit. A 100x100 picture in 640x400 square pixels has
        // scales 6.4 and 4, so it becomes 400x400 at x 120.
        const double s = std::min(sx, sy);
        // A very thin picture could round to 0 pixels, so at least one is kept.
        p.width = std::clamp(static_cast<int>(std::lround(source_width * s)), 1, area_width);
        p.height = std::clamp(static_cast<int>(std::lround(source_height * s / pixel_aspect)), 1,
                              area_height);
        p.area = {0, 0, static_cast<double>(source_width), static_cast<double>(source_height)};
    } else {
        const double s = std::max(sx, sy);
        p.width = area_width;
        p.height = area_height;
        // The visible part is the target size taken back into source pixels: 1000x1000 into
        // 640x400 uses scale 0.64 and keeps 1000x625, starting at y 187.5.
        const double w = area_width / s;
        const double h = shown_height / s;
        p.area = {(source_width - w) / 2, (source_height - h) / 2, w, h};
    }
    p.x = (area_width - p.width) / 2;
    p.y = (area_height - p.height) / 2;
    return p;
}

} // namespace tool
