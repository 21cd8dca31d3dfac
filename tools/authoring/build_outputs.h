// The kiosk's files of each kind as build makes them into its staging directory: the
// strips and the splash, the map, each entry's picture and text, the catalogue, and
// the preview.
#pragma once

#include "authoring/build_entries.h"
#include "authoring/build_state.h"

namespace tool {

void make_strips(BuildState& state);
// Also sets state.geometry from the map image's size.
void make_map(BuildState& state);
void make_picture(BuildState& state, const BuildEntry& e);
void make_text(BuildState& state, const BuildEntry& e);
// Needs state.geometry.
void write_catalogue(BuildState& state);
// The preview is reported, not a reason to lose the build.
void make_preview_png(BuildState& state);

} // namespace tool
