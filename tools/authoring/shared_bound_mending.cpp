/*
 * Turns the bounds that shared_bounds finds to be common to several screen outlines into one
 * warning a place, and looks for a one-pixel change of the manifest that ends each clash. The
 * values taken by each of the four bounds are collected once, at construction; a proposal moves a
 * bound to a neighbouring screen value that is not among them and takes it back to a source pixel
 * through the geometry. Bounds are numbered 0 top, 1 left, 2 bottom, 3 right, and places and
 * screens are read by the same index, so they must agree in length and order.
 */
#include "authoring/shared_bound_mending.h"

#include <array>
#include <optional>
#include <set>
#include <unordered_set>

#include "support/counted.h"

namespace tool {

namespace {

// Holds references only, so the places, the screens and the geometry must outlive it; its one use
// below is a temporary that ends within the call.
class Mending {
  public:
    Mending(const std::vector<PlaceSource>& places, const std::vector<ScreenRect>& screens,
            const MapGeometry& geometry)
        : places_(places), screens_(screens), geometry_(geometry) {
        for (const ScreenRect& s : screens_) {
            for (int k = 0; k < 4; ++k) {
                used_[static_cast<std::size_t>(k)].insert(s.bound(k));
            }
        }
    }

    // A one-pixel move of bound k of place p that shares it with no other place, as
    // a change of the manifest's outline, if one exists.
    std::optional<OutlineMend> mend(std::size_t p, int k) const {
        static const char* const CORNER[4] = {"y1", "x1", "y2", "x2"};
        // Growing the outline is tried first: a top at screen row 100 tries 99 and then 101, a
        // bottom at 100 tries 101 and then 99.
        const int outward = k < 2 ? -1 : 1;
        for (const int step : {outward, -outward}) {
            const int target = screens_[p].bound(k) + step;
            // The values are kept per bound, so a top may move onto another place's bottom; only
            // an equal top counts as taken.
            const bool free = !used_[static_cast<std::size_t>(k)].contains(target);
            // On a map scaled down, several source pixels land on one screen pixel and the
            // outermost is taken: the lowest for a top or left, the highest for a bottom or right.
            // On a map scaled up, a screen pixel may have no source pixel, and that step is passed
            // over.
            const auto source = k % 2 == 0 ? geometry_.source_y(target, k == 2)
                                           : geometry_.source_x(target, k == 3);
            if (free && source) {
                return OutlineMend{p, CORNER[k], *source};
            }
        }
        return std::nullopt;
    }

    std::string told(const OutlineMend& m) const {
        const PlaceSource& place = places_[m.place];
        const int was = m.corner == "x1"   ? place.x1
                        : m.corner == "y1" ? place.y1
                        : m.corner == "x2" ? place.x2
                                           : place.y2;
        return "set " + m.corner + " of " + place_of(place) + " from " + std::to_string(was) +
               " to " + std::to_string(m.value) + " (line " + std::to_string(place.outline_line) +
               ")";
    }

    // One line a place, naming the first few places it shares a bound with and how
    // many there are in all, so that a kiosk of thousands of places stays readable.
    std::vector<PlaceWarning> run() {
        static const char* const BOUND[4] = {"top", "left", "bottom", "right"};
        constexpr std::size_t NAMED = 3;
        const std::vector<ScreenRect>& screens = screens_;
        std::vector<PlaceWarning> warnings;
        auto bound_text = [&](std::size_t p, int k) {
            return std::string(BOUND[k]) + " (screen " + (k % 2 ? "x " : "y ") +
                   std::to_string(screens[p].bound(k)) + ")";
        };
        auto other_text = [&](std::size_t p) {
            const PlaceSource& other = places_[p];
            return place_of(other) + " (line " + std::to_string(other.outline_line) + ")";
        };
        for (const Sharing& s : shared_bounds(screens, NAMED)) {
            const PlaceSource& b = places_[s.place];
            // With one bound in common with one place, a single move of either place ends the
            // clash. Two bounds in common with the same place go the general way below, since both
            // have to move.
            if (s.others == 1 && s.first.size() == 1) {
                const SharedBound& only = s.first.front();
                auto fix = mend(s.place, only.bound);
                // The other place is moved only when this one cannot be; told then names that
                // place, while the warning still belongs to this one.
                if (!fix) {
                    fix = mend(only.other, only.bound);
                }
                warnings.push_back(
                    {&b,
                     "shares its " + bound_text(s.place, only.bound) + " with " +
                         other_text(only.other) +
                         ": while either is current, the other cannot be chosen on the map; " +
                         (fix ? told(*fix) + " to mend it"
                              : "move one of them by a pixel to mend it"),
                     fix ? std::vector<OutlineMend>{*fix} : std::vector<OutlineMend>{}});
                continue;
            }
            std::string named;
            // A set, as one place can stand in several pairs: with 5 others and three pairs that
            // name two places, the text goes on with "3 more places".
            std::set<std::size_t> named_places;
            for (const SharedBound& pair : s.first) {
                named += (named.empty() ? "its " : "; its ") + bound_text(s.place, pair.bound) +
                         " with " + other_text(pair.other);
                named_places.insert(pair.other);
            }
            if (s.others > named_places.size()) {
                named += "; and " + counted(static_cast<long long>(s.others - named_places.size()),
                                            "more place", "more places");
            }
            std::string fixes;
            std::vector<OutlineMend> mends;
            bool mended = true;
            // Only this place is moved here, and a proposal stands only when each shared bound has
            // a mend: if the top can move but the left cannot, mends is left empty and the message
            // gives the general advice.
            for (int k = 0; k < 4; ++k) {
                if (s.bounds[static_cast<std::size_t>(k)]) {
                    const auto fix = mend(s.place, k);
                    mended = mended && fix.has_value();
                    if (fix) {
                        fixes += (fixes.empty() ? "" : " and ") + told(*fix);
                        mends.push_back(*fix);
                    }
                }
            }
            warnings.push_back(
                {&b,
                 "shares bounds with " +
                     counted(static_cast<long long>(s.others), "earlier place", "earlier places") +
                     ": " + named +
                     ": while one of two such places is current, the other cannot be chosen on "
                     "the map; " +
                     (mended && !fixes.empty() ? fixes + " to mend it"
                                               : "move it by a pixel to mend it"),
                 mended ? mends : std::vector<OutlineMend>{}});
        }
        return warnings;
    }

  private:
    const std::vector<PlaceSource>& places_;
    const std::vector<ScreenRect>& screens_;
    const MapGeometry& geometry_;
    std::array<std::unordered_set<int>, 4> used_; // the values of each bound that some place has
};

} // namespace

// The warnings point into places, so the caller must keep that vector alive and unresized while it
// uses them.
std::vector<PlaceWarning> shared_bound_warnings(const std::vector<PlaceSource>& places,
                                                const std::vector<ScreenRect>& screens,
                                                const MapGeometry& geometry) {
    return Mending(places, screens, geometry).run();
}

} // namespace tool
