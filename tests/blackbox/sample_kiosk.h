// A small working kiosk for black-box runs that break it, interrupt it or let it run
// for hours: the splash, both strips, a map, and a catalogue of four entries on three
// places, each with its picture and its text.
#pragma once

#include <string>
#include <vector>

#include "blackbox/browser_buttons.h"
#include "blackbox/harness.h"

namespace blackbox {

constexpr const char* SAMPLE_MAP = "map.vga";
constexpr const char* SAMPLE_CATALOGUE = "image.txt";
constexpr int SAMPLE_ENTRIES = 4;

// Entries 0 and 1 are one place's series (same rectangle); 2 and 3 are places of
// their own. Rectangles are top,left,bottom,right in browser screen pixels.
const std::vector<std::string>& sample_rectangles();

// The catalogue text: last entry 3, then a rectangle line and "pN.vga" per entry.
std::string sample_catalogue();

// A 640 x 400 picture of 256000 bytes whose pattern depends on seed.
std::vector<std::uint8_t> sample_picture(int seed);

// Writes every file of the kiosk into dir.
void write_sample_kiosk(const KioskDir& dir);

// The program's three arguments for the kiosk on adapter 0, 1 or 2.
std::vector<std::string> sample_arguments(int adapter = 1);

// Where a visitor clicks a place: the middle of its rectangle.
Point place_centre(int entry);

} // namespace blackbox
