// What the editor holds of a kiosk.toml: the parts an author edits in the page, each
// place and picture with where it came from in the file, so that saving can write
// only what changed.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "authoring/manifest.h"

namespace tool {

struct PictureOrigin {
    std::size_t place, picture; // in the file as read
    bool operator==(const PictureOrigin&) const = default;
};

struct EditedPicture {
    std::optional<PictureOrigin> origin; // none: new
    PictureSource picture;               // text holds a text_file's content too
};

struct EditedPlace {
    std::optional<std::size_t> origin; // none: new
    std::string name;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::vector<EditedPicture> pictures;
};

struct EditedManifest {
    std::string title;
    StripSource title_strip, bottom_strip;
    std::string map_image; // read only: the map the outlines are drawn on
    std::vector<EditedPlace> places;
};

// kiosk.toml's editable parts, as they stand in the file; a place may lack pictures
// and the manifest places, which build reports. Texts in text files are left empty.
// Throws ToolError "NAME:LINE:COLUMN: what" for TOML that does not parse or a value
// of the wrong type.
EditedManifest read_edited_manifest(const std::string& toml, const std::string& name);

// original with the edited values written in place of those that changed, keeping its
// comments, blank lines, key order and formatting; places and pictures deleted,
// reordered or new are cut out, moved or appended as write_manifest writes them. A
// picture's text goes into the file as 'text' unless it has a text_file. Throws
// ToolError when original does not parse.
std::string rewrite_manifest(const std::string& original, const EditedManifest& edited);

// The lines where each place and each of its pictures begin in a manifest's text;
// empty for text that does not parse.
struct ManifestLines {
    std::vector<int> places;
    std::vector<std::vector<int>> pictures;
};
ManifestLines manifest_lines(const std::string& toml);

} // namespace tool
