// Which screen rows each of the monitor's two buffers still lacks. A frame is drawn
// into the hidden buffer only where it differs from what that buffer holds: the rows
// changed since the buffer was last drawn, which may span several frames, since the
// frame before was drawn into the other buffer.
#pragma once

#include <array>

namespace host {

// Screen rows first to end - 1; none when end <= first.
struct RowSpan {
    int first = 0;
    int end = 0;

    bool empty() const { return end <= first; }
    bool operator==(const RowSpan&) const = default;
};

// The rows of both spans and those between them: one span to draw.
RowSpan merge_rows(RowSpan a, RowSpan b);

class StaleRows {
  public:
    // A screen of another size (or the buffers new): every row, in both buffers.
    void all(int height);
    // The frame changed these rows: neither buffer has them.
    void changed(RowSpan rows);
    // The rows to draw into buffer (0 or 1) now; it lacks none afterwards.
    RowSpan take(int buffer);

  private:
    std::array<RowSpan, 2> stale_;
};

} // namespace host
