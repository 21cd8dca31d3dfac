// Whether a map is drawn or a photograph: drawn maps keep clean lines in the nearest
// browser colours, photographs are dithered in them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// A colour of a map image that a flat map shows as another: the browser colour
// nearest to it.
struct MapColourChange {
    std::uint8_t rgb[3];
    int percent;        // of the image's pixels, rounded
    int browser_colour; // what it became
};

// The image's colours of at least 1 % of its pixels that are no browser colour, most
// used first, at most `most` of them: what an author must redraw in a browser colour
// to choose what the kiosk shows.
std::vector<MapColourChange> flat_map_colour_changes(const RgbImage& image, std::size_t most);

// One line for a change: "colour (30, 90, 200), 42 % of the map image, became browser
// colour 3, (0, 170, 170)".
std::string describe(const MapColourChange& change);

// The browser colours less the outline colours 4 and 14, for dithering a map: the
// kiosk draws the places' outlines in them over the map.
const Palette& map_dither_palette();

} // namespace tool
