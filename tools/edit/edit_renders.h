// What the page shows drawn as the kiosk draws it, made with the tools' own
// conversion, font and palettes: the map in the kiosk's colours, a photograph as the
// kiosk shows it, an entry's text in the information panel, a strip of text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "authoring/map_geometry.h"
#include "image/rgb_image.h"

namespace tool {

// The built map file (the map kind's raw bytes) seen through the source image's
// pixels: each source pixel in the colour of the screen pixel it lands on, so that
// outlines in source pixels line up with it.
RgbImage map_in_kiosk_colours(const std::vector<std::uint8_t>& map_file,
                              const MapGeometry& geometry);

// A photograph converted to a picture and shown as adapter 1 shows it after the
// browser, at the screen's 4:3 shape (640x480). Throws ToolError for one that cannot
// be read.
RgbImage photo_as_shown(const std::string& path);

struct PanelView {
    RgbImage image; // PANEL_WRAP_COLUMNS x PANEL_ROWS cells in the panel's colours
    std::vector<std::string> problems; // "line 3: ..." as build reports them
    std::string lookalikes;            // build's note, or empty
    // Per character of the text (in code points): 0 shown as written, 1 shown as a
    // look-alike, 2 shown as '?'; and the first text line that the panel cuts off
    // (from 1), or 0.
    std::vector<std::uint8_t> marks;
    int first_cut_line = 0;
};
PanelView panel_view(const std::string& utf8);

struct StripView {
    RgbImage image; // the part the kiosk shows
    std::string problem;
};
// bottom: the bottom strip, else the title strip.
StripView strip_view(bool bottom, const std::vector<std::string>& parts);

// A PNG of the image as a data: URL, for an <img> of the page.
std::string png_data_url(const RgbImage& image);

} // namespace tool
