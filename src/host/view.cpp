/*
 * Fits the picture into an area and maps points on that area back to its pixels, in whole numbers
 * for the fit and in double for the points.
 */
#include "host/view.h"

#include <algorithm>
#include <cmath>

namespace host {

ViewRect fit_4_3(int width, int height) {
    ViewRect view;
    // Compares the shapes without division: 1920x1080 gives 5760 > 4320, so the view is 1440x1080
    // at x = 240.
    if (width * 3 > height * 4) {
        view.height = height;
        view.width = height * 4 / 3;
    } else {
        view.width = width;
        view.height = width * 3 / 4;
    }
    view.x = (width - view.width) / 2;
    view.y = (height - view.height) / 2;
    return view;
}

namespace {

int pixel_along(double position, int view_start, int view_length, int pixels) {
    if (view_length <= 0 || pixels <= 0) {
        return 0;
    }
    const double pixel = std::floor((position - view_start) * pixels / view_length);
    // Clamped before the cast, so a point far outside still fits an int.
    return static_cast<int>(std::clamp(pixel, 0.0, static_cast<double>(pixels - 1)));
}

} // namespace

ScreenPoint screen_pixel_at(double x, double y, const ViewRect& view, int screen_width,
                            int screen_height) {
    return {pixel_along(x, view.x, view.width, screen_width),
            pixel_along(y, view.y, view.height, screen_height)};
}

} // namespace host
