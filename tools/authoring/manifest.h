// kiosk.toml: what an operator writes to describe a kiosk in ordinary files.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "content/map_style.h"
#include "image/dither.h"

namespace tool {

// A strip or the splash: an image, or lines of text drawn in the kiosk's font.
struct StripSource {
    std::optional<std::string> image; // a file of the source folder
    std::vector<std::string> text;    // UTF-8; for the bottom strip, the parts left
                                      // and right of its separator line
    int line = 0;                     // in the manifest; 0 when not given
};

struct PictureSource {
    std::string photo;                    // a file of the source folder
    std::optional<std::string> text_file; // UTF-8, in the source folder
    std::optional<std::string> text;      // or the text itself
    std::optional<std::string> file;      // the picture's file name in the kiosk
    int line = 0;
};

struct PlaceSource {
    std::string name;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0; // the outline in the source map's pixels
    int line = 0;
    int outline_line = 0;
    std::vector<PictureSource> pictures;
};

struct Manifest {
    std::string title;
    StripSource title_strip, bottom_strip, splash;
    std::string map_image;
    int map_line = 0;
    std::string map_file = "map.vga";
    std::string catalogue_file = "catalogue.txt";
    Overflow bright_colours = Overflow::closest;
    MapStyle map_style = MapStyle::automatic; // flat or dithered; automatic by the image
    std::vector<PlaceSource> places;
};

constexpr const char* MANIFEST_NAME = "kiosk.toml";

// Throws ToolError "NAME:LINE:COLUMN: what" for a syntax error or a key that is
// missing, unknown or of the wrong type.
Manifest parse_manifest(const std::string& toml, const std::string& name);

// A TOML basic string: quotes, backslashes and control characters escaped.
std::string toml_string(const std::string& s);

// The place as the manifest's TOML, as write_manifest writes it after a blank line.
std::string write_place(const PlaceSource& place);
std::string write_picture(const PictureSource& picture);

// The manifest as TOML, as parse_manifest reads it.
std::string write_manifest(const Manifest& manifest);

} // namespace tool
