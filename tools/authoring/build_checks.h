// What build finds wrong with the kiosk it made: check's findings, by the manifest's
// places and lines, and the places' outlines, which build reports by name.
#pragma once

#include "authoring/build_state.h"

namespace tool {

// Runs check on the staging directory into state.check. Its findings are told by the
// manifest's places and lines rather than the catalogue's; shared bounds and outlines
// off the map are reported by name by the functions below.
void run_check(BuildState& state);
// Outlines outside the map image or beyond the part of the map the kiosk shows.
void check_outlines(BuildState& state);
// One line a place, with the change of its outline that mends it.
void report_shared_bounds(BuildState& state);
// Where two places' outlines overlap on screen, by name: see check's finding.
void report_overlaps(BuildState& state);

} // namespace tool
