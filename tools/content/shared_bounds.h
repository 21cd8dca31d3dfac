// Places that share a bound on the screen: while one is current the kiosk cannot
// choose the other on the map. Found by the bounds' values, so that a kiosk of
// thousands of places is searched, and reported, place by place.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace tool {

// A place's outline in screen pixels.
struct ScreenRect {
    int top, left, bottom, right;
    bool operator==(const ScreenRect&) const = default;
    int bound(int k) const { return k == 0 ? top : k == 1 ? left : k == 2 ? bottom : right; }
};

struct SharedBound {
    std::size_t other; // the earlier place
    int bound;         // 0 top, 1 left, 2 bottom, 3 right
};

// What one place shares with the places before it (those of the very same outline
// left out).
struct Sharing {
    std::size_t place;
    std::vector<SharedBound> first; // the first few, in the order of the earlier places
    std::size_t others = 0;         // how many earlier places share a bound with it
    std::array<bool, 4> bounds{};   // which of its bounds it shares
};

// In the order of the places; first holds at most named pairs.
std::vector<Sharing> shared_bounds(const std::vector<ScreenRect>& places, std::size_t named);

} // namespace tool
