/*
 * Reads a catalogue in one forward pass, so a place's index is its entry number.
 */
#include "blackbox/catalogue_places.h"

#include <fstream>
#include <sstream>
#include <string>

namespace blackbox {

std::vector<Rectangle> read_places(const std::filesystem::path& catalogue) {
    std::ifstream in(catalogue, std::ios::binary);
    std::string line;
    std::getline(in, line);
    // An unopened or empty file leaves line empty, and stoi throws.
    const int last_entry = std::stoi(line);
    std::vector<Rectangle> places;
    // The bound is inclusive: a last_entry of 2 gives three places, fewer if lines run out.
    for (int n = 0; n <= last_entry && std::getline(in, line); ++n) {
        Rectangle place{};
        char comma;
        std::istringstream(line) >> place.top >> comma >> place.left >> comma >> place.bottom >>
            comma >> place.right;
        places.push_back(place);
        std::getline(in, line); // the picture line
    }
    return places;
}

} // namespace blackbox
