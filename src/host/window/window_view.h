// Where the picture sits in the window: every mode is shown at the 4:3 shape a CRT gave
// it, as large as the window allows, centred between black bars.
#pragma once

namespace host {

struct ViewRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The largest 4:3 rectangle centred in an area of width x height.
ViewRect fit_4_3(int width, int height);

struct ScreenPoint {
    int x = 0;
    int y = 0;
};

// The screen pixel of a screen_width x screen_height mode that is shown under point
// (x, y) when the picture fills view. Points on the bars go to the nearest edge pixel.
ScreenPoint screen_pixel_at(double x, double y, const ViewRect& view, int screen_width,
                            int screen_height);

struct WindowSize {
    int width = 0;
    int height = 0;
};

// The first size of the window on a desktop whose usable area is width x height: 4:3,
// a good part of the desktop, but never larger than it.
WindowSize initial_window_size(int desktop_width, int desktop_height);

} // namespace host
