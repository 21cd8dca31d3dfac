// The kiosk's entries as build makes them, a picture of a place of the manifest
// and the files it becomes, and how build's messages name places and entries.
#pragma once

#include <string>

#include "authoring/manifest.h"

namespace tool {

struct BuildEntry {
    const PlaceSource* place;
    const PictureSource* picture;
    int picture_number; // from 1 within its place
    std::string file;
    std::string text_file;
};

// "place 'NAME'", as build's messages name a place.
std::string place_of(const PlaceSource& place);

// "place 'NAME', picture N (FILE)", as build's messages name an entry.
std::string picture_of(const BuildEntry& entry);

} // namespace tool
