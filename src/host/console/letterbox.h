// The screen drawn into a monitor's buffer: at the 4:3 view that host/view.h finds
// on the monitor, crisp pixels where it is shown at its size or larger, averaged
// where it is shown smaller (box lines and letters keep their rows), black bars.
#pragma once

#include <cstdint>
#include <vector>

#include "host/view.h"

namespace host {

// The screen pixels (first to end - 1) that one monitor pixel along an axis shows.
struct SourceSpan {
    int first = 0;
    int end = 0;
};

// For each of the view_length monitor pixels along an axis, what it shows of the
// screen's pixels: the nearest one when the view is at least as long, else the run it
// covers.
std::vector<SourceSpan> source_spans(int view_length, int pixels);

// A monitor buffer, XRGB8888 (a 32-bit word a pixel, blue in the low byte).
struct MonitorBuffer {
    std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0; // bytes a row
};

class Letterbox {
  public:
    // Draws the rows of the screen's picture (rgb, 3 bytes a pixel, screen_width x
    // screen_height) that show screen rows first_row to end_row - 1 into view of the
    // buffer. The bars are left as they are.
    void draw(const std::uint8_t* rgb, int screen_width, int screen_height, int first_row,
              int end_row, const ViewRect& view, const MonitorBuffer& buffer);

  private:
    std::vector<SourceSpan> columns_;
    std::vector<SourceSpan> rows_;
    int screen_width_ = 0;
    int screen_height_ = 0;
    ViewRect view_;
};

} // namespace host
