// Templates to paint the kiosk's fixed pictures on, in the colours the kiosk shows,
// with what the kiosk shows and draws over it marked: each at the shape the screen
// shows it, which is its raw file's size for the strips and the map, and 640x480 for
// the splash (its 640x400 pixels fill the 4:3 screen).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/raw_files.h"

namespace tool {

struct Template {
    std::string png_name; // the template's file name
    const char* raw_name; // what convert makes of it: the kiosk's file
    RawKind kind;
    int width, height;
    std::vector<std::uint8_t> pixels; // palette indices, width x height
    std::string marks;                // what is marked, for the operator
};

// The template's file name for a fixed file of the kiosk: "first.png" for first.vga.
std::string template_name(const std::string& raw_name);

// The splash, the title strip, the bottom strip and the map.
std::vector<Template> kiosk_templates();

} // namespace tool
