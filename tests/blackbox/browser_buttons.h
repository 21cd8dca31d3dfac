// Where a visitor clicks the browser's buttons: a point well inside the area in which
// the browsing loop takes clicks on each, the same in every kiosk.
#pragma once

namespace blackbox {

struct Point {
    int x, y;
};

constexpr Point SHOW_IMAGE{320, 70};
constexpr Point PREVIOUS_IMAGE{320, 130};
constexpr Point NEXT_IMAGE{320, 195};

} // namespace blackbox
