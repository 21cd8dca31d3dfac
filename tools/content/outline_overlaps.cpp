/*
 * Compares each outline with those before it and reports every overlapping pair once, with the
 * shared area. Pairs come ordered by the later outline, then the earlier: (0,1), (0,2), (1,2).
 */
#include "content/outline_overlaps.h"

#include <algorithm>

namespace tool {

std::vector<OutlineOverlap> outline_overlaps(const std::vector<Rectangle>& outlines) {
    std::vector<OutlineOverlap> found;
    for (std::size_t later = 0; later < outlines.size(); ++later) {
        const Rectangle& b = outlines[later];
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            const Rectangle& a = outlines[earlier];
            const Rectangle area = {std::max(a.top, b.top), std::max(a.left, b.left),
                                    std::min(a.bottom, b.bottom), std::min(a.right, b.right)};
            // Bounds are inclusive, so a bottom of 10 and a top of 10 share row 10. An outline
            // with its bounds reversed overlaps nothing.
            if (a.top <= a.bottom && a.left <= a.right && b.top <= b.bottom && b.left <= b.right &&
                area.top <= area.bottom && area.left <= area.right) {
                found.push_back({earlier, later, area});
            }
        }
    }
    return found;
}

} // namespace tool
