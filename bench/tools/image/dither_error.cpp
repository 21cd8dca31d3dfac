// How far a dithered picture looks from its source at viewing distance: both are
// blurred in linear light (Gaussian, as the eye averages neighbouring pixels), then
// compared pixel by pixel in CIELAB. Prints the mean delta E (CIE 1976).
//
//   vgk-dither-error SOURCE RESULT [SIGMA]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "image/colour_space.h"
#include "image/image_io.h"
#include "image/linear_image.h"

namespace {

std::vector<float> gaussian(double sigma) {
    const int radius = static_cast<int>(std::ceil(3 * sigma));
    std::vector<float> weights(2 * radius + 1);
    double sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        sum += weights[i + radius] = static_cast<float>(std::exp(-i * i / (2 * sigma * sigma)));
    }
    for (float& w : weights) {
        w = static_cast<float>(w / sum);
    }
    return weights;
}

// One pass along x (dx 1) or y (dx 0); the picture's edge pixels extend outwards.
tool::LinearImage blur_pass(const tool::LinearImage& in, const std::vector<float>& weights,
                            bool along_x) {
    tool::LinearImage out(in.width, in.height);
    const int radius = static_cast<int>(weights.size() / 2);
    for (int y = 0; y < in.height; ++y) {
        for (int x = 0; x < in.width; ++x) {
            float sum[3] = {0, 0, 0};
            for (int k = -radius; k <= radius; ++k) {
                const int sx = along_x ? std::clamp(x + k, 0, in.width - 1) : x;
                const int sy = along_x ? y : std::clamp(y + k, 0, in.height - 1);
                const float* p = in.at(sx, sy);
                for (int c = 0; c < 3; ++c) {
                    sum[c] += weights[k + radius] * p[c];
                }
            }
            std::copy(sum, sum + 3, out.at(x, y));
        }
    }
    return out;
}

tool::LinearImage blurred(const std::string& path, double sigma) {
    const std::vector<float> weights = gaussian(sigma);
    return blur_pass(blur_pass(tool::to_linear(tool::read_image(path)), weights, true), weights,
                     false);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fputs("usage: vgk-dither-error SOURCE RESULT [SIGMA]\n", stderr);
        return 2;
    }
    try {
        const double sigma = argc == 4 ? std::atof(argv[3]) : 1.2;
        const tool::LinearImage a = blurred(argv[1], sigma);
        const tool::LinearImage b = blurred(argv[2], sigma);
        if (a.width != b.width || a.height != b.height) {
            std::fputs("vgk-dither-error: the pictures differ in size\n", stderr);
            return 2;
        }
        double sum = 0;
        for (int y = 0; y < a.height; ++y) {
            for (int x = 0; x < a.width; ++x) {
                sum += std::sqrt(tool::lab_distance2(tool::linear_to_lab(a.at(x, y)),
                                                     tool::linear_to_lab(b.at(x, y))));
            }
        }
        std::printf("%.4f\n", sum / (static_cast<double>(a.width) * a.height));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vgk-dither-error: %s\n", e.what());
        return 2;
    }
}
