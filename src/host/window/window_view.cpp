#include "host/window/window_view.h"

#include <algorithm>

#include "platform/adapter.h"

namespace host {

WindowSize initial_window_size(int desktop_width, int desktop_height) {
    // Four fifths of the desktop leaves room for its panels and the window's frame.
    const ViewRect view = fit_4_3(desktop_width * 4 / 5, desktop_height * 4 / 5);
    if (view.width >= pc::PLANAR_WIDTH && view.height >= pc::PLANAR_HEIGHT) {
        return {view.width, view.height};
    }
    // A small desktop: the mode's own 640x480 when that fits, else all there is.
    const ViewRect whole = fit_4_3(desktop_width, desktop_height);
    return {std::min(pc::PLANAR_WIDTH, whole.width), std::min(pc::PLANAR_HEIGHT, whole.height)};
}

WindowSize minimum_window_size(int desktop_width, int desktop_height) {
    return {std::clamp(desktop_width, 1, 640), std::clamp(desktop_height, 1, 480)};
}

bool shown_filtered(const ViewRect& view, int screen_width, int screen_height) {
    return view.width < screen_width || view.height < screen_height;
}

} // namespace host
