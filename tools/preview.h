// One picture of a whole kiosk: the browser as the kiosk program shows it after
// set-up, its splash, and a contact sheet of every entry.
#pragma once

#include <string>

#include "rgb_image.h"

namespace tool {

struct PreviewRequest {
    std::string directory = ".";
    std::string map;
    std::string catalogue;
    std::string kiosk; // the vgakiosk program
};

struct Preview {
    RgbImage sheet;
    std::string kiosk_output; // what the kiosk printed, when it ended before the snapshot
};

// Throws ToolError when the kiosk program cannot be run.
Preview make_preview(const PreviewRequest& request);

} // namespace tool
