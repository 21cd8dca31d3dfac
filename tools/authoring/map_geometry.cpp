/*
 * Works out where source map pixels land on screen and goes back again. The constructor settles on
 * a one-to-one copy or a letterbox offset and scale, axis() applies it, and the way back tries
 * source positions through that same forward mapping, so the two directions agree.
 */
#include "authoring/map_geometry.h"

#include <cmath>

#include "content/raw_files.h"
#include "image/resample.h"

namespace tool {

MapGeometry::MapGeometry(int source_width, int source_height)
    : width_(source_width), height_(source_height) {
    const RawFormat& f = raw_format(RawKind::map);
    exact_ = (width_ == f.width && height_ == f.height) ||
             (width_ == f.shown_width && height_ == f.shown_height);
    if (!exact_) {
        const Placement p = place(width_, height_, f.shown_width, f.shown_height, Fit::letterbox);
        offset_x_ = p.x;
        offset_y_ = p.y;
        scale_ = static_cast<double>(p.width) / width_;
    }
}

int MapGeometry::axis(int v, int origin) const {
    // At scale 0.5, columns 0 and 1 give 0.25 and 0.75 and both land on 0. Floor, unlike a cast
    // alone, puts column -1 (-0.25) on -1 rather than 0.
    return exact_ ? origin + v : origin + static_cast<int>(std::floor((v + 0.5) * scale_));
}

namespace {

std::optional<int> inverse(const MapGeometry& g, int screen, bool last, bool along_x) {
    const int size = along_x ? g.source_width() : g.source_height();
    std::optional<int> found;
    // Ascending, so the first hit is the lowest and the last one kept the highest. An enlarged map
    // can skip screen pixels, and those yield nothing.
    for (int v = -size; v <= 2 * size; ++v) {
        if ((along_x ? g.screen_x(v) : g.screen_y(v)) == screen) {
            found = v;
            if (!last) {
                break;
            }
        }
    }
    return found;
}

} // namespace

std::optional<int> MapGeometry::source_x(int screen, bool last) const {
    return inverse(*this, screen, last, true);
}

std::optional<int> MapGeometry::source_y(int screen, bool last) const {
    return inverse(*this, screen, last, false);
}

} // namespace tool
