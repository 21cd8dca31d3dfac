// Build's warnings about places that share a bound on screen, by the manifest's
// names, each with the one-pixel change of an outline that mends it where one can.
#pragma once

#include <string>
#include <vector>

#include "authoring/build_entries.h"
#include "authoring/manifest.h"
#include "authoring/map_geometry.h"
#include "content/shared_bounds.h"

namespace tool {

// A one-pixel change of a place's outline: corner is "x1", "y1", "x2" or "y2".
struct OutlineMend {
    std::size_t place; // in the order of places
    std::string corner;
    int value;
};

struct PlaceWarning {
    const PlaceSource* place;
    std::string message;
    std::vector<OutlineMend> mends; // what the message proposes, all of them together
};

// screens: the places' outlines on screen, in the order of places.
std::vector<PlaceWarning> shared_bound_warnings(const std::vector<PlaceSource>& places,
                                                const std::vector<ScreenRect>& screens,
                                                const MapGeometry& geometry);

} // namespace tool
