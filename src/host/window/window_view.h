// The window's first size; where the picture sits in it is host/view.h.
#pragma once

#include "host/view.h"

namespace host {

struct WindowSize {
    int width = 0;
    int height = 0;
};

// The first size of the window on a desktop whose usable area is width x height: 4:3,
// a good part of the desktop, but never larger than it.
WindowSize initial_window_size(int desktop_width, int desktop_height);

// The smallest the window may be made: 640x480, at which every mode keeps each of its
// rows and columns, or the desktop's usable area where that is smaller.
WindowSize minimum_window_size(int desktop_width, int desktop_height);

// Whether a screen_width x screen_height mode shown in view must be filtered: drawn
// smaller than its own pixels, nearest sampling would drop whole rows or columns
// (box lines, the bars of letters). Shown at its size or larger it stays crisp.
bool shown_filtered(const ViewRect& view, int screen_width, int screen_height);

} // namespace host
