/*
 * Inspects the staged kiosk and the manifest's outlines, and turns what it finds into notes on the
 * manifest's lines. run_check() needs the staged files and the catalogue to be written; the other
 * three work from the manifest and the map geometry, which must be set by then. Outlines off the
 * map are errors, which stop the build, while shared bounds and overlaps are warnings.
 */
#include "authoring/build_checks.h"

#include <algorithm>

#include "authoring/check_notes.h"
#include "authoring/shared_bound_mending.h"
#include "content/outline_overlaps.h"
#include "kiosk_format/files.h"

namespace tool {

void run_check(BuildState& state) {
    // The report stays in the state because build_kiosk() hands it to the request's finish
    // function.
    state.check = check_kiosk(
        {state.staging.string(), state.manifest.map_file, state.manifest.catalogue_file, {}});
    for (const BuildNote& n : check_notes(state.check, state.entries, state.staging.string(),
                                          state.manifest.catalogue_file)) {
        state.note(n.severity, n.line, n.where, n.what);
    }
}

void check_outlines(BuildState& state) {
    for (const PlaceSource& p : state.manifest.places) {
        const int w = state.geometry->source_width(), h = state.geometry->source_height();
        // Pixels count from 0, so on an image 320 wide x = 319 is the last one allowed and x = 320
        // is refused. Both corners are tested on both axes, whichever way round they were given.
        if (std::min({p.x1, p.y1, p.x2, p.y2}) < 0 || p.x1 >= w || p.x2 >= w || p.y1 >= h ||
            p.y2 >= h) {
            state.note(Severity::error, p.outline_line, place_of(p),
                       "the outline (" + std::to_string(p.x1) + "," + std::to_string(p.y1) + ")-(" +
                           std::to_string(p.x2) + "," + std::to_string(p.y2) +
                           ") reaches outside the map image, " + std::to_string(w) + "x" +
                           std::to_string(h) + " pixels");
        } else {
            // Converted to screen coordinates only when the outline lies within the image, so a
            // place gets at most one of the two errors.
            const ScreenRect s = state.screen_of(p);
            if (s.left < MAP_LEFT || s.top < MAP_TOP || s.right > MAP_RIGHT ||
                s.bottom > MAP_BOTTOM) {
                state.note(Severity::error, p.outline_line, place_of(p),
                           "the outline reaches beyond the part of the map that the kiosk shows (" +
                               state.screen_rectangle(p).pixels() +
                               " on screen, the map x 1-230, y 30-259): the kiosk would draw it "
                               "over what is beside the map");
            }
        }
    }
}

void report_shared_bounds(BuildState& state) {
    std::vector<ScreenRect> screens;
    for (const PlaceSource& p : state.manifest.places) {
        // One rectangle for each place, in the manifest's order, to go with the list of places
        // passed beside it.
        screens.push_back(state.screen_of(p));
    }
    for (const PlaceWarning& w :
         shared_bound_warnings(state.manifest.places, screens, *state.geometry)) {
        state.note(Severity::warning, w.place->outline_line, place_of(*w.place), w.message);
    }
}

void report_overlaps(BuildState& state) {
    std::vector<Rectangle> outlines;
    for (const PlaceSource& p : state.manifest.places) {
        // Must keep the manifest's order without gaps: the indices of an overlap are used below
        // for both outlines and places.
        outlines.push_back(state.screen_rectangle(p));
    }
    for (const OutlineOverlap& o : outline_overlaps(outlines)) {
        if (outlines[o.earlier] == outlines[o.later]) {
            continue; // check reports places with the same outline
        }
        const PlaceSource& a = state.manifest.places[o.earlier];
        const PlaceSource& b = state.manifest.places[o.later];
        // Reported at the later place's line, with the earlier place's line in the text, so each
        // overlapping pair gives one warning.
        state.note(Severity::warning, b.outline_line, place_of(b),
                   "its outline overlaps that of " + place_of(a) + " (line " +
                       std::to_string(a.outline_line) + ") on screen " + o.area.pixels() +
                       ": a click there selects " + place_of(a) + ", or " + place_of(b) +
                       " while " + place_of(a) + " is current");
    }
}

} // namespace tool
