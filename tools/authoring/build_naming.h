// The names build gives the kiosk's files: the manifest's own, checked, and 8.3 names
// made from the places' names for the pictures that have none.
#pragma once

#include "authoring/build_state.h"

namespace tool {

// Makes state.entries from the manifest's places. Every file of the kiosk gets its
// name: explicit ones first, then the generated 8.3 names, none alike when case is
// ignored, as DOS compares them; a name that cannot be one is reported as an error.
void name_files(BuildState& state);

} // namespace tool
