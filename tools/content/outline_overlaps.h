// Places whose outlines overlap on the map. A click where they overlap selects the
// earlier place in the catalogue, unless that one is current: then the later one (the
// map's hit test runs through the entries in order and passes over the current one).
#pragma once

#include <cstddef>
#include <vector>

#include "content/catalogue_reader.h"

namespace tool {

struct OutlineOverlap {
    std::size_t earlier, later; // indices into the outlines given, earlier < later
    Rectangle area;             // the pixels that both outlines cover
};

// Every pair of the outlines (one a place, in catalogue order) whose rectangles share
// a pixel; reversed outlines cover none.
std::vector<OutlineOverlap> outline_overlaps(const std::vector<Rectangle>& outlines);

} // namespace tool
