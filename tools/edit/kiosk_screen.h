// The script of a headless run of the kiosk that ends on the screen a visitor would
// see with one place (and one of its pictures) chosen: through the splash, the
// browser's hold and the attract show, then the clicks that choose it as the kiosk's
// own map hit test would take them.
#pragma once

#include <string>
#include <vector>

#include "content/shared_bounds.h"

namespace tool {

struct ScreenPlace {
    ScreenRect outline; // on the screen
    int pictures = 0;   // its entries in the catalogue, one a picture
};

// The script's commands up to the snapshot (which the caller adds). place -1 (or
// none) leaves the browser as the show left it, with entry 0 current. Throws
// ToolError when the kiosk has no entry for that place or picture, or no click on
// the map chooses it.
std::string screen_script(const std::vector<ScreenPlace>& places, int place, int picture);

} // namespace tool
