// The catalogue: a place rectangle and a picture name for every entry.
#pragma once

#include <cstdint>

#include "picture/line_buffer.h"

struct PlaceEntry {
    std::int16_t top;
    std::int16_t left;
    std::int16_t bottom;
    std::int16_t right;
    std::int16_t index;
};

// A slot takes a copy of the line buffer after the picture line was read into it.
constexpr int NAME_SLOT_BYTES = LINE_BUFFER_BYTES;

struct Catalogue {
    std::int16_t last_entry = 0;    // entries are numbered 0 .. last_entry
    PlaceEntry** entries = nullptr; // last_entry + 1 records
    char** picture_names = nullptr; // last_entry + 1 slots: the picture line with its line end
};

extern Catalogue catalogue;

// Reads the whole catalogue file; on failure the program ends.
void load_catalogue(const char* name);
