/*
 * Keeps one span for each buffer: a change widens both, and taking one leaves the other's as it
 * was.
 */
#include "host/console/stale_rows.h"

#include <algorithm>
#include <utility>

namespace host {

RowSpan merge_rows(RowSpan a, RowSpan b) {
    // An empty span must stay out of the min and max: {0, 0} would stretch {10, 20} to {0, 20}.
    if (a.empty()) {
        return b.empty() ? RowSpan{} : b;
    }
    if (b.empty()) {
        return a;
    }
    return {std::min(a.first, b.first), std::max(a.end, b.end)};
}

void StaleRows::all(int height) {
    stale_.fill(RowSpan{0, height});
}

void StaleRows::changed(RowSpan rows) {
    for (RowSpan& stale : stale_) {
        stale = merge_rows(stale, rows);
    }
}

RowSpan StaleRows::take(int buffer) {
    return std::exchange(stale_.at(buffer), RowSpan{});
}

} // namespace host
