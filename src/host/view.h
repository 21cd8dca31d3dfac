// Where the picture sits on a display area: every mode is shown at the 4:3 shape a CRT
// gave it, as large as the area allows, centred between black bars.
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

} // namespace host
