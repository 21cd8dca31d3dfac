// Reading a catalogue exactly as the kiosk does, with what it does to lines that are
// too long, fields that are not numbers and files that end early.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "content/findings.h"

namespace tool {

struct Rectangle {
    std::int16_t top, left, bottom, right;
    std::array<std::int16_t, 4> bounds() const { return {top, left, bottom, right}; }
    bool operator==(const Rectangle&) const = default;
    // "top 110, left 236, bottom 145, right 266": the bounds as the catalogue writes them.
    std::string text() const;
    // "x 236-266, y 110-145": the screen pixels it spans.
    std::string pixels() const;
};

struct CatalogueEntry {
    int number;
    int rectangle_line; // the lines of the file that the entry came from
    int picture_line;
    Rectangle rectangle;
    std::string slot; // the picture line as the kiosk stores it, line end included

    // The names the kiosk derives from the slot: its last character dropped, and
    // its last four replaced by "txt".
    std::string picture_file() const;
    std::string text_file() const;
};

struct CatalogueReading {
    std::int16_t last_entry = 0;
    std::vector<CatalogueEntry> entries; // as far as the kiosk reads them
    bool refused = false;                // the kiosk ends with "Image.txt file error..."
    std::vector<Finding> findings;       // about lines of the catalogue, file named as given
};

CatalogueReading read_catalogue(const std::string& bytes, const std::string& name);

} // namespace tool
