// Templates to paint the kiosk's fixed pictures on: each raw file at its true size,
// in the colours the kiosk shows, with what the kiosk shows and draws over it marked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/raw_files.h"

namespace tool {

struct Template {
    const char* png_name; // the template's file name
    const char* raw_name; // what convert makes of it: the kiosk's file
    RawKind kind;
    std::vector<std::uint8_t> pixels; // palette indices, the raw file's width x height
    std::string marks;                // what is marked, for the operator
};

// The splash, the title strip, the bottom strip and the map.
std::vector<Template> kiosk_templates();

} // namespace tool
