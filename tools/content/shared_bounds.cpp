/*
 * Finds for each place the earlier places that have the same value in the same bound. A first pass
 * files the places by bound and value; the second looks up each place's four values there, instead
 * of comparing it with every other place.
 */
#include "content/shared_bounds.h"

#include <algorithm>
#include <unordered_map>

namespace tool {

std::vector<Sharing> shared_bounds(const std::vector<ScreenRect>& places, std::size_t named) {
    // For each bound, the places that have each value, in their order.
    std::array<std::unordered_map<int, std::vector<std::size_t>>, 4> by_value;
    for (std::size_t p = 0; p < places.size(); ++p) {
        for (int k = 0; k < 4; ++k) {
            by_value[static_cast<std::size_t>(k)][places[p].bound(k)].push_back(p);
        }
    }
    std::vector<Sharing> result;
    std::vector<std::size_t> seen_by(places.size(), places.size()); // last place that counted it
    for (std::size_t p = 0; p < places.size(); ++p) {
        Sharing sharing{p, {}, 0, {}};
        std::vector<SharedBound> pairs;
        for (int k = 0; k < 4; ++k) {
            for (const std::size_t other :
                 by_value[static_cast<std::size_t>(k)][places[p].bound(k)]) {
                // The lists were filled in rising order, so what follows is this place or later
                // ones.
                if (other >= p) {
                    break;
                }
                if (places[other] == places[p]) {
                    continue;
                }
                sharing.bounds[static_cast<std::size_t>(k)] = true;
                pairs.push_back({other, k});
                // A place that shares two bounds counts once. seen_by starts at places.size(),
                // which is no place's index.
                if (seen_by[other] != p) {
                    seen_by[other] = p;
                    ++sharing.others;
                }
            }
        }
        if (sharing.others == 0) {
            continue;
        }
        // The earliest places first; a place's bounds in order.
        std::stable_sort(
            pairs.begin(), pairs.end(),
            [](const SharedBound& a, const SharedBound& b) { return a.other < b.other; });
        // Cuts only the pairs; others keeps the full count.
        pairs.resize(std::min(pairs.size(), named));
        sharing.first = std::move(pairs);
        result.push_back(std::move(sharing));
    }
    return result;
}

} // namespace tool
