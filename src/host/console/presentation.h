// The kiosk's frames on the monitor: two dumb buffers, the one shown and the one drawn
// next, swapped on the vertical blank by a page flip; set straight away where the
// driver cannot flip. Each frame is drawn only where the hidden buffer lacks it.
#pragma once

#include <memory>
#include <string>

#include "host/console/dumb_buffer.h"
#include "host/console/letterbox.h"
#include "host/console/mode_set.h"
#include "host/console/stale_rows.h"
#include "host/frame.h"
#include "host/view.h"

namespace host {

class Presentation {
  public:
    // Buffers of width x height on the device fd, shown through mode_set, which must
    // outlive the presentation.
    Presentation(int fd, ModeSet& mode_set, int width, int height);
    Presentation(const Presentation&) = delete;
    Presentation& operator=(const Presentation&) = delete;
    ~Presentation() { finish_swap(); }

    // False when the device gave no buffers (errno says why).
    bool has_buffers() const { return buffers_[0] && buffers_[1]; }
    // The black buffer the mode is first set with.
    std::uint32_t first_framebuffer() const { return buffers_[front_]->framebuffer(); }
    // Where the screen sits on the monitor.
    const ViewRect& view() const { return view_; }

    // A swap waits for the vertical blank: nothing can be shown until it is done.
    bool busy() const { return flip_pending_; }
    // Shows the frame. False when the display is gone (its device unplugged or taken
    // by another driver).
    bool show(const Frame& frame);
    // Reads the device's events (the swap done); call when its fd is readable.
    void take_events();
    // Waits (briefly) for a swap under way: its buffer must not go while it is shown.
    void finish_swap();

  private:
    int fd_;
    ModeSet& mode_set_;
    std::unique_ptr<DumbBuffer> buffers_[2];
    ViewRect view_;
    int front_ = 0;
    bool flip_pending_ = false;
    int screen_width_ = 0;
    int screen_height_ = 0;
    StaleRows stale_;
    Letterbox letterbox_;
};

} // namespace host
