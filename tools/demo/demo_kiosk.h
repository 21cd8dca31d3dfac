// A complete demo kiosk, made by the project itself: an invented island, written as
// the source folder an operator would author and built from it.
#pragma once

#include <string>

#include "authoring/build.h"

namespace tool::demo {

// The names the kiosk's map and catalogue are given.
constexpr const char* MAP_NAME = "island.vga";
constexpr const char* CATALOGUE_NAME = "catalogue.txt";

// Writes the demo's source folder (kiosk.toml, PNG pictures and map, UTF-8 texts)
// into directory, made if missing, the same each time.
std::string write_demo_source(const std::string& directory);

struct DemoBuild {
    std::string source; // directory/source
    std::string kiosk;  // directory/kiosk, built from it
    BuildResult build;
};

// The source folder and the kiosk built from it, with its preview.png made by
// preview_kiosk, the vgakiosk program, when one is given.
DemoBuild write_demo_kiosk(const std::string& directory, const std::string& preview_kiosk = {});

} // namespace tool::demo
