// The demo kiosk's map: an invented island in the 16 browser colours, 256x256 of
// which the kiosk shows the top-left 230x230 at screen x 1, y 30.
#pragma once

#include <cstdint>
#include <vector>

namespace tool::demo {

enum class Landmark { town, lighthouse, peak, village, tree, lake, tower, beach, rocks };

struct MapMark {
    int x, y; // map pixels
    Landmark landmark;
};

constexpr int MAP_SIZE = 256;
constexpr int MAP_SHOWN = 230;

// One byte a pixel, browser colour numbers.
std::vector<std::uint8_t> paint_map(const std::vector<MapMark>& marks);

} // namespace tool::demo
