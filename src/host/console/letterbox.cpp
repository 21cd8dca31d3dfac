/*
 * Scales the screen's picture into the view on a monitor buffer. source_spans works out, for each
 * axis, which screen pixels a monitor pixel shows; draw() keeps those spans until a size changes,
 * builds one line of pixels from them and copies it to each monitor row that shows the same screen
 * rows.
 */
#include "host/console/letterbox.h"

#include <algorithm>
#include <cstring>

namespace host {

// Enlarged, 3 pixels on a view of 6 give 0, 0, 1, 1, 2, 2. Shrunk, 5 pixels on a view of 2 give
// the runs 0 to 1 and 2 to 4: each run ends where the next begins, so no screen pixel is left out.
std::vector<SourceSpan> source_spans(int view_length, int pixels) {
    std::vector<SourceSpan> spans(static_cast<std::size_t>(std::max(view_length, 0)));
    if (pixels <= 0) {
        return spans;
    }
    for (int d = 0; d < view_length; ++d) {
        const auto at = [&](double position) {
            return static_cast<int>(position * pixels / view_length);
        };
        SourceSpan& span = spans[static_cast<std::size_t>(d)];
        if (view_length >= pixels) {
            // The middle of the monitor pixel is what picks the screen pixel; the limit keeps
            // rounding from going past the last one.
            span.first = std::min(at(d + 0.5), pixels - 1);
            span.end = span.first + 1;
        } else {
            span.first = at(d);
            // A run holds at least one pixel, so averaged() does not divide by zero.
            span.end = std::max(std::min(at(d + 1), pixels), span.first + 1);
        }
    }
    return spans;
}

namespace {

std::uint32_t xrgb(const std::uint8_t* rgb) {
    return (std::uint32_t{rgb[0]} << 16) | (std::uint32_t{rgb[1]} << 8) | rgb[2];
}

std::uint32_t averaged(const std::uint8_t* rgb, int screen_width, const SourceSpan& row,
                       const SourceSpan& column) {
    std::uint32_t sum[3] = {0, 0, 0};
    for (int y = row.first; y < row.end; ++y) {
        const std::uint8_t* pixel =
            rgb + (static_cast<std::size_t>(y) * screen_width + column.first) * 3;
        for (int x = column.first; x < column.end; ++x, pixel += 3) {
            sum[0] += pixel[0];
            sum[1] += pixel[1];
            sum[2] += pixel[2];
        }
    }
    const std::uint32_t count =
        static_cast<std::uint32_t>((row.end - row.first) * (column.end - column.first));
    const std::uint8_t mean[3] = {static_cast<std::uint8_t>(sum[0] / count),
                                  static_cast<std::uint8_t>(sum[1] / count),
                                  static_cast<std::uint8_t>(sum[2] / count)};
    return xrgb(mean);
}

} // namespace

void Letterbox::draw(const std::uint8_t* rgb, int screen_width, int screen_height, int first_row,
                     int end_row, const ViewRect& view, const MonitorBuffer& buffer) {
    // The view's position is not compared, as the spans depend on sizes only.
    if (screen_width != screen_width_ || screen_height != screen_height_ ||
        view.width != view_.width || view.height != view_.height) {
        columns_ = source_spans(view.width, screen_width);
        rows_ = source_spans(view.height, screen_height);
        screen_width_ = screen_width;
        screen_height_ = screen_height;
    }
    view_ = view;
    // When just one axis is shrunk the whole picture is averaged; the runs of the other axis are
    // then one pixel long.
    const bool crisp = view.width >= screen_width && view.height >= screen_height;
    std::vector<std::uint32_t> line(columns_.size());
    const SourceSpan* made_from = nullptr; // the rows the line holds now
    for (int d = 0; d < view.height; ++d) {
        const SourceSpan& row = rows_[static_cast<std::size_t>(d)];
        // A monitor row whose run only partly lies in the changed rows is drawn too, from its
        // whole run.
        if (row.end <= first_row || row.first >= end_row) {
            continue;
        }
        const int y = view.y + d;
        if (y < 0 || y >= buffer.height) {
            continue;
        }
        // With 480 rows shown on 1440, each line is built once and copied three times.
        if (made_from == nullptr || made_from->first != row.first || made_from->end != row.end) {
            for (std::size_t x = 0; x < columns_.size(); ++x) {
                line[x] = crisp ? xrgb(rgb + (static_cast<std::size_t>(row.first) * screen_width +
                                              columns_[x].first) *
                                                 3)
                                : averaged(rgb, screen_width, row, columns_[x]);
            }
            made_from = &row;
        }
        // Clips the view to the buffer: with view.x at -10, x0 is 0 and the copy starts at the
        // line's pixel 10.
        const int x0 = std::clamp(view.x, 0, buffer.width);
        const int x1 = std::clamp(view.x + view.width, 0, buffer.width);
        if (x1 > x0) {
            std::memcpy(buffer.pixels + static_cast<std::size_t>(y) * buffer.pitch + x0 * 4,
                        line.data() + (x0 - view.x), static_cast<std::size_t>(x1 - x0) * 4);
        }
    }
}

} // namespace host
