/*
 * Each frame is drawn into the buffer that is not at the front, then a page flip is asked for. The
 * buffers change roles only when take_events() reads that the flip is done, so show() must wait
 * until busy() is false.
 */
#include "host/console/presentation.h"

#include <poll.h>
#include <xf86drm.h>
#include <xf86drmMode.h>

#include <cerrno>

namespace host {

Presentation::Presentation(int fd, ModeSet& mode_set, int width, int height)
    : fd_(fd), mode_set_(mode_set), view_(fit_4_3(width, height)) {
    for (auto& buffer : buffers_) {
        buffer = DumbBuffer::create(fd, width, height);
    }
}

void Presentation::finish_swap() {
    if (flip_pending_) {
        pollfd wait{fd_, POLLIN, 0};
        // After 100 ms without an event the wait ends and the swap still counts as pending.
        if (poll(&wait, 1, 100) == 1) {
            take_events();
        }
    }
}

bool Presentation::show(const Frame& frame) {
    if (frame.width != screen_width_ || frame.height != screen_height_) {
        screen_width_ = frame.width;
        screen_height_ = frame.height;
        stale_.all(frame.height);
    } else {
        stale_.changed({frame.first_changed, frame.end_changed});
    }
    const int back = 1 - front_;
    const DumbBuffer& buffer = *buffers_[back];
    // Taking the rows marks them as drawn, which holds even if showing fails below: front_ is then
    // unchanged, and the next frame goes into this same buffer.
    if (const RowSpan rows = stale_.take(back); !rows.empty()) {
        letterbox_.draw(frame.rgb.data(), frame.width, frame.height, rows.first, rows.end, view_,
                        buffer.pixels());
    }
    if (drmModePageFlip(fd_, mode_set_.setting().crtc, buffer.framebuffer(),
                        DRM_MODE_PAGE_FLIP_EVENT, this) == 0) {
        flip_pending_ = true;
        return true;
    }
    if (errno == ENODEV) {
        return false;
    }
    // A driver that cannot swap on the blank: set the buffer straight away.
    if (!mode_set_.show_now(buffer.framebuffer())) {
        // Other errors leave this frame unshown but count the display as still there.
        return errno != ENODEV;
    }
    front_ = back;
    return true;
}

void Presentation::take_events() {
    drmEventContext events{};
    // Version 2 is the first in which libdrm calls page_flip_handler.
    events.version = 2;
    events.page_flip_handler = [](int, unsigned, unsigned, unsigned, void* data) {
        auto& presentation = *static_cast<Presentation*>(data);
        presentation.flip_pending_ = false;
        presentation.front_ = 1 - presentation.front_;
    };
    drmHandleEvent(fd_, &events);
}

} // namespace host
