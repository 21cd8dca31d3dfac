// Opening a kiosk that exists only as raw files for editing: its source folder of
// PNG images, UTF-8 texts and kiosk.toml, from which build makes the same screens.
#pragma once

#include <string>
#include <vector>

namespace tool {

struct UnpackRequest {
    std::string kiosk_dir;
    std::string map;       // the kiosk's first argument
    std::string catalogue; // its second
    std::string source_dir;
};

struct UnpackResult {
    std::vector<std::string> messages; // what a build of the source will show otherwise
    int entries = 0;
    int places = 0;
};

// Throws ToolError when the catalogue cannot be read or source_dir is not new or
// empty.
UnpackResult unpack_kiosk(const UnpackRequest& request);

} // namespace tool
