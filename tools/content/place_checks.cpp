/*
 * Checks the places of a catalogue for what a click on the map does with them, and counts them.
 * check_places hands its arguments to a PlaceChecker, which walks the entries in order and keeps
 * the first entry of each distinct rectangle. Each of these is checked by itself as it is met;
 * after the walk the kept ones are compared with each other for shared bounds and for overlaps.
 * The findings gather in one result: those of the walk first, then the shared bounds, then the
 * overlaps. A repeated rectangle is left out of the comparisons, so it is not reported again as an
 * overlap.
 */
#include "content/place_checks.h"

#include <algorithm>
#include <cstdint>

#include "content/outline_overlaps.h"
#include "content/shared_bounds.h"
#include "kiosk_format/screen_layout.h"
#include "support/counted.h"

namespace tool {

namespace {

// Indexed by the same k as ScreenRect::bound() and the rectangle's bounds(). A change of order in
// one needs the same change in the others, or the warnings name the wrong bound.
const char* const BOUND_NAMES[4] = {"top", "left", "bottom", "right"};

// "x 1-230, y 30-259"
std::string area_text(int left, int right, int top, int bottom) {
    return "x " + std::to_string(left) + "-" + std::to_string(right) + ", y " +
           std::to_string(top) + "-" + std::to_string(bottom);
}

// Whether any pointer position selects the place: the map click's hit test, in
// 16-bit unsigned arithmetic, over where the pointer can go.
bool responds(const Rectangle& r) {
    // v is an int and is narrowed only for the call, so the loop would end even with to at 65535,
    // where a 16-bit counter would wrap to 0.
    auto inside = [](std::int16_t low, std::int16_t high, int from, int to) {
        for (int v = from; v <= to; ++v) {
            if (in_hit_span(low, high, static_cast<std::uint16_t>(v))) {
                return true;
            }
        }
        return false;
    };
    // The axes can be tested apart: a column that passes and a row that passes together make one
    // position that passes both, so there is no need to try every pair.
    return inside(r.left, r.right, POINTER_LEFT, POINTER_RIGHT) &&
           inside(r.top, r.bottom, POINTER_TOP, POINTER_BOTTOM);
}

// The screen pixels a click selects the place in: its outline widened by 2 to the
// left and above and by 1 to the right and below.
std::string hit_area(const Rectangle& r) {
    // Left 10 and right 20 give x 8-21. check_place asks for this text only when left and top are
    // at least 3, so the lowest limit printed is 1.
    return area_text(r.left - 2, r.right + 1, r.top - 2, r.bottom + 1);
}

// Holds both arguments by reference, and check_places() keeps pointers into the entries, so both
// must outlive the checker and the entries must not change while it runs. It serves one run:
// result_ is not cleared, so a second would repeat the findings and add to the count.
class PlaceChecker {
  public:
    PlaceChecker(const std::string& catalogue, const std::vector<CatalogueEntry>& entries)
        : catalogue_(catalogue), entries_(entries) {}

    PlaceFindings run() {
        check_places();
        return result_;
    }

  private:
    void at_line(int line, Severity severity, std::string message,
                 FindingKind kind = FindingKind::general) {
        result_.findings.push_back({catalogue_, line, severity, std::move(message), kind});
    }

    // Checks one outline by itself. Reaching outside the map does not end the checks, so an
    // outline can get two findings. The reversed message already says whether clicks work, so the
    // last check leaves reversed outlines out.
    void check_place(const CatalogueEntry& e) {
        const Rectangle& r = e.rectangle;
        const int line = e.rectangle_line;
        if (r.left < MAP_LEFT || r.right > MAP_RIGHT || r.top < MAP_TOP || r.bottom > MAP_BOTTOM) {
            at_line(line, Severity::error,
                    "the outline " + r.pixels() + " reaches outside the map (" +
                        area_text(MAP_LEFT, MAP_RIGHT, MAP_TOP, MAP_BOTTOM) +
                        "): the kiosk draws it where its bounds say, over what is beside the map",
                    FindingKind::outline_outside_map);
        }
        // Equal bounds are not reversed: top 40 and bottom 40 make an outline one pixel high.
        // Reversed bounds can still respond, because the hit area is wider than the outline: left
        // 12 and right 10 leave x 10-11, while left 14 and right 10 leave nothing (12 to 11).
        const bool reversed = r.top > r.bottom || r.left > r.right;
        if (reversed) {
            at_line(line, Severity::error,
                    "the bounds are reversed: top must not be below bottom, nor left right of "
                    "right; " +
                        std::string(responds(r)
                                        ? "only a few pixels between them respond to a click"
                                        : "the place can never be chosen on the map"));
        }
        if (!responds(r) && !reversed) {
            const std::string why =
                r.left < 3 || r.top < 3
                    ? "its left or top is below 3, and the kiosk's hit test wraps there"
                    : "its hit area, " + hit_area(r) + ", lies where the pointer cannot go (" +
                          area_text(POINTER_LEFT, POINTER_RIGHT, POINTER_TOP, POINTER_BOTTOM) + ")";
            at_line(line, Severity::warning,
                    "the place (" + r.text() + ") never responds to a click: " + why);
        }
    }

    // One line a place: the places it shares a bound with, the first few named, then
    // counted, so that a catalogue of thousands of places stays readable.
    void check_shared_bounds(const std::vector<const CatalogueEntry*>& places) {
        constexpr int NAMED = 3;
        // Filled in step with places, so that an index in a Sharing is also an index into places.
        std::vector<ScreenRect> screens;
        for (const CatalogueEntry* p : places) {
            const auto b = p->rectangle.bounds();
            screens.push_back({b[0], b[1], b[2], b[3]});
        }
        // A place shares at most its four bounds with each other place: the pairs of
        // the first NAMED places it shares with.
        for (const Sharing& s : shared_bounds(screens, 4 * NAMED)) {
            const CatalogueEntry& e = *places[s.place];
            // The full count, while s.first is cut to 12 pairs; the totals in the message must
            // come from here.
            const int sharing = static_cast<int>(s.others);
            std::string named;
            int named_places = 0;
            // The loop has no increment of its own: the inner loop takes all the pairs of one
            // other place and moves i past them, at least one each time. This needs the pairs of a
            // place to lie side by side, as shared_bounds sorts them.
            for (std::size_t i = 0; i < s.first.size() && named_places < NAMED;) {
                const CatalogueEntry& p = *places[s.first[i].other];
                std::string shared;
                for (int count = 0; i < s.first.size() && places[s.first[i].other] == &p; ++i) {
                    const int k = s.first[i].bound;
                    shared += std::string(count++ == 0 ? "" : " and ") + BOUND_NAMES[k] + " " +
                              std::to_string(e.rectangle.bounds()[static_cast<std::size_t>(k)]);
                }
                named += std::string(named_places++ == 0 ? "" : "; ") + "its " + shared +
                         " with the place (" + p.rectangle.text() + ") of entry " +
                         std::to_string(p.number) + " (line " + std::to_string(p.rectangle_line) +
                         ")";
            }
            // With 5 sharing places the text gives that count, names three and ends with "; and 2
            // more places". With one, the count is dropped.
            const std::string what =
                sharing == 1
                    ? "shares " + named
                    : "shares bounds with " + counted(sharing, "earlier place", "earlier places") +
                          ": " + named +
                          (sharing > NAMED
                               ? "; and " + counted(sharing - NAMED, "more place", "more places")
                               : "");
            at_line(e.rectangle_line, Severity::warning,
                    "the place (" + e.rectangle.text() + ") " + what +
                        (sharing == 1 ? ": while either is current"
                                      : ": while either of two such places is current") +
                        ", the other cannot be chosen on the map",
                    FindingKind::shared_bound);
        }
    }

    // Where outlines overlap, a click selects the earlier place, or the later while
    // the earlier is current. Each place names the first few it overlaps.
    void check_overlaps(const std::vector<const CatalogueEntry*>& places) {
        constexpr int NAMED = 3;
        std::vector<Rectangle> outlines;
        for (const CatalogueEntry* p : places) {
            outlines.push_back(p->rectangle);
        }
        // For each place, how many earlier ones it overlaps. It counts on past NAMED, because the
        // loop at the end reports the surplus.
        std::vector<int> named(places.size(), 0);
        for (const OutlineOverlap& o : outline_overlaps(outlines)) {
            const CatalogueEntry& a = *places[o.earlier];
            const CatalogueEntry& b = *places[o.later];
            // A place that overlaps 5 earlier ones gets three findings here and one more below,
            // for the other 2.
            if (++named[o.later] > NAMED) {
                continue;
            }
            const std::string first = "entry " + std::to_string(a.number);
            at_line(b.rectangle_line, Severity::warning,
                    "the outline of entry " + std::to_string(b.number) + " (" + b.rectangle.text() +
                        ") overlaps that of " + first + " (line " +
                        std::to_string(a.rectangle_line) + ") in " + o.area.pixels() +
                        ": a click there selects " + first + ", or entry " +
                        std::to_string(b.number) + " while " + first + " is current",
                    FindingKind::outline_overlap);
        }
        for (std::size_t i = 0; i < places.size(); ++i) {
            if (named[i] > NAMED) {
                at_line(places[i]->rectangle_line, Severity::warning,
                        "the outline of entry " + std::to_string(places[i]->number) + " overlaps " +
                            counted(named[i] - NAMED, "more earlier place", "more earlier places"),
                        FindingKind::outline_overlap);
            }
        }
    }

    void check_places() {
        std::vector<const CatalogueEntry*> places; // the first entry of each rectangle
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const CatalogueEntry& e = entries_[i];
            // Only the entry just before decides this. With rectangles A A B A A, runs begin at
            // the first, third and fourth entries, so the count is 3, and the warning about a
            // repeat comes at the fourth alone, since the fifth continues its run.
            const bool continues_run = i > 0 && entries_[i - 1].rectangle == e.rectangle;
            if (!continues_run) {
                ++result_.places;
            }
            // places holds the first entry of each rectangle, so the warning names the entry that
            // had it first, not the nearest one.
            const auto earlier = std::find_if(places.begin(), places.end(), [&](const auto* p) {
                return p->rectangle == e.rectangle;
            });
            if (earlier == places.end()) {
                check_place(e);
                places.push_back(&e);
            } else if (!continues_run) {
                const std::string first = std::to_string((*earlier)->number);
                at_line(e.rectangle_line, Severity::warning,
                        "entry " + std::to_string(e.number) + " has the rectangle of entry " +
                            first + " (line " + std::to_string((*earlier)->rectangle_line) +
                            ") with other entries between: a click on the map opens entry " +
                            first +
                            " and Previous/Next Image do not reach this one; only the attract "
                            "show shows it");
            }
        }
        check_shared_bounds(places);
        check_overlaps(places);
    }

    const std::string& catalogue_;
    const std::vector<CatalogueEntry>& entries_;
    PlaceFindings result_;
};

} // namespace

PlaceFindings check_places(const std::string& catalogue,
                           const std::vector<CatalogueEntry>& entries) {
    return PlaceChecker(catalogue, entries).run();
}

} // namespace tool
