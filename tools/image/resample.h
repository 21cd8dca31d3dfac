// Scaling pictures with a Lanczos-3 filter in linear light, and the geometry of
// fitting one picture into an area.
#pragma once

#include "image/linear_image.h"
#include "image/rgb_image.h"

namespace tool {

// The part of a source picture, in source pixels (fractions allowed), that is
// scaled to fill the output.
struct SourceArea {
    double x, y, width, height;
};

// Scales the area of source to width x height.
LinearImage resample(const RgbImage& source, SourceArea area, int width, int height);

enum class Fit {
    letterbox, // the whole picture, aspect kept, centred, bars where it does not fill
    crop,      // the area filled, aspect kept, the picture's middle, its edges cut off
};

struct Placement {
    SourceArea area;   // what of the source is used
    int x, y;          // where its scaled copy goes in the target area
    int width, height; // and the scaled size
};

// How a source_width x source_height picture of square pixels fits an area_width x
// area_height area whose pixels the screen shows pixel_aspect times as tall as wide,
// so that its shapes keep their proportions on the screen.
Placement place(int source_width, int source_height, int area_width, int area_height, Fit fit,
                double pixel_aspect = 1.0);

} // namespace tool
