/*
 * Builds the phrases that name a place or picture, with picture_of() extending place_of() so both
 * read alike.
 */
#include "authoring/build_entries.h"

#include "authoring/kiosk_file_names.h"

namespace tool {

std::string place_of(const PlaceSource& p) {
    return "place '" + p.name + "'";
}

std::string picture_of(const BuildEntry& e) {
    return place_of(*e.place) + ", picture " + std::to_string(e.picture_number) + " (" +
           manifest_file_name(e.file) + ")";
}

} // namespace tool
