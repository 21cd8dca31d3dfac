// A complete demo kiosk, made by the project itself: an invented island.
#pragma once

#include <string>
#include <vector>

namespace tool::demo {

// The files the demo kiosk consists of, and the names the kiosk is given.
constexpr const char* MAP_NAME = "island.vga";
constexpr const char* CATALOGUE_NAME = "catalogue.txt";

// Writes every file of the kiosk into directory (made if missing), the same bytes
// each time; the names written, in order.
std::vector<std::string> write_demo_kiosk(const std::string& directory);

} // namespace tool::demo
