// The kiosk that deploy and package take: a built kiosk with its command line
// (KIOSK_DIR MAP CATALOGUE ADAPTER), or a source folder with its kiosk.toml, which
// names its map and catalogue, and at most an ADAPTER after it.
#pragma once

#include <filesystem>
#include <string>

#include "cli/command_line.h"

namespace tool {

// Puts a source folder's ADAPTER, given where a built kiosk's MAP stands, into
// adapter, and refuses the arguments that fit neither form. Throws UsageError.
inline void settle_kiosk_arguments(const std::string& kiosk, std::string& map,
                                   std::string& catalogue, std::string& adapter) {
    const bool source = std::filesystem::exists(std::filesystem::path(kiosk) / "kiosk.toml");
    if (source && !catalogue.empty()) {
        throw UsageError("a source folder takes at most ADAPTER after it: its map and "
                         "catalogue are named in its kiosk.toml");
    }
    if (source && !map.empty()) {
        adapter = map;
        map.clear();
    }
    if (!source && adapter.empty()) {
        throw UsageError("a built kiosk is given with its command line: KIOSK_DIR MAP "
                         "CATALOGUE ADAPTER");
    }
}

} // namespace tool
