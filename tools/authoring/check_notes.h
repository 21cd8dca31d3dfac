// check's findings on a kiosk that build made, told by the manifest's places and
// lines rather than the catalogue's. Those that build reports by name itself (shared
// bounds, outlines off the map, overlaps) are left out.
#pragma once

#include <string>
#include <vector>

#include "authoring/build_entries.h"
#include "content/check.h"

namespace tool {

// "kiosk.toml:LINE: WHERE: severity: WHAT" once build writes it.
struct BuildNote {
    Severity severity;
    int line; // of the manifest; 0: none
    std::string where;
    std::string what;
};

// staging: the built kiosk's directory, where check ran; entries in catalogue order.
std::vector<BuildNote> check_notes(const CheckReport& report,
                                   const std::vector<BuildEntry>& entries,
                                   const std::string& staging, const std::string& catalogue_file);

} // namespace tool
