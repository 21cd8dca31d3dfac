// The places of a catalogue, read as the kiosk reads them, for tests that visit them.
#pragma once

#include <filesystem>
#include <vector>

namespace blackbox {

struct Rectangle {
    int top, left, bottom, right;
    bool operator==(const Rectangle&) const = default;
};

// last_entry, then for each entry a rectangle line and a picture line.
std::vector<Rectangle> read_places(const std::filesystem::path& catalogue);

} // namespace blackbox
