// What the catalogue's places do on the map: outlines beyond it, places that no
// click reaches, places that share a bound, outlines that overlap, rectangles
// repeated with other entries between.
#pragma once

#include <string>
#include <vector>

#include "content/catalogue_reader.h"
#include "content/findings.h"

namespace tool {

struct PlaceFindings {
    std::vector<Finding> findings; // about catalogue, at the places' rectangle lines
    int places = 0;                // runs of consecutive entries with equal rectangles
};

PlaceFindings check_places(const std::string& catalogue,
                           const std::vector<CatalogueEntry>& entries);

} // namespace tool
