// Whether a map is drawn or a photograph: drawn maps keep clean lines in the nearest
// browser colours, photographs are dithered in them.
#pragma once

#include <optional>
#include <string>

#include "image/dither.h"
#include "image/palette.h"
#include "image/rgb_image.h"

namespace tool {

enum class MapStyle {
    automatic, // dithered when the image looks like a photograph
    flat,      // every pixel its nearest browser colour
    dithered,  // error diffusion in the browser colours
};

// "flat" or "dithered".
std::optional<MapStyle> map_style_by_name(const std::string& name);
const char* map_style_name(MapStyle style);

struct MapStyleChoice {
    Dither dither;
    std::string why; // for the operator: which was chosen and, when automatic, why
    // Whether the choice is worth telling: an image that looks like a photograph or has
    // as many colours as one. A drawn map of few colours is kept flat without a word.
    bool worth_a_note;
};

// Counts the image's colours and how many neighbouring pixels are exactly alike: a
// photograph has thousands of colours and few alike, a drawing few colours and large
// flat areas.
MapStyleChoice choose_map_style(const RgbImage& image, MapStyle style);

// The browser colours less the outline colours 4 and 14, for dithering a map: the
// kiosk draws the places' outlines in them over the map.
const Palette& map_dither_palette();

} // namespace tool
