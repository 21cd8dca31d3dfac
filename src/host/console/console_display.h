// The monitor through the kernel's mode setting (DRM/KMS): two dumb buffers in the
// connected output's preferred mode, the shown one and the one drawn next, swapped
// on the display's vertical blank. No GPU, GL or Mesa: any KMS driver will do.
#pragma once

#include <xf86drmMode.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "host/console/letterbox.h"
#include "host/frame.h"
#include "host/view.h"

namespace host {

class ConsoleDisplay {
  public:
    // The first display device with a connected monitor; nullptr, with the reason in
    // why, when there is none.
    static std::unique_ptr<ConsoleDisplay> open(std::string& why);

    ConsoleDisplay(const ConsoleDisplay&) = delete;
    ConsoleDisplay& operator=(const ConsoleDisplay&) = delete;
    // The monitor shows again what it showed before (the text console).
    ~ConsoleDisplay();

    int fd() const { return fd_; }
    // The monitor's connector, for its power.
    std::uint32_t connector() const { return connector_; }
    int width() const { return width_; }
    int height() const { return height_; }
    std::chrono::nanoseconds refresh_interval() const { return refresh_interval_; }
    // Where the screen sits on the monitor.
    const ViewRect& view() const { return view_; }
    // The output and its mode, as the kernel names them: "HDMI-A-1 1920x1080@60".
    const std::string& monitor() const { return monitor_; }

    // A swap waits for the vertical blank: nothing can be shown until it is done.
    bool busy() const { return flip_pending_; }
    // Shows the frame, drawing into the hidden buffer what changed since it was shown.
    // False when the display is gone (its device unplugged or taken by another driver).
    bool show(const Frame& frame);
    // Reads the device's events (the swap done); call when its fd is readable.
    void take_events();

  private:
    struct Buffer {
        std::uint32_t handle = 0;
        std::uint32_t framebuffer = 0;
        std::uint32_t pitch = 0;
        std::uint64_t size = 0;
        std::uint8_t* pixels = nullptr;
        // The screen rows that changed since this buffer was drawn.
        int stale_first = 0;
        int stale_end = 0;
    };

    ConsoleDisplay() = default;
    bool start(int fd, std::string& why);
    bool make_buffer(Buffer& buffer);

    int fd_ = -1;
    std::uint32_t connector_ = 0;
    std::uint32_t crtc_ = 0;
    drmModeModeInfo mode_{};
    struct CrtcFree {
        void operator()(drmModeCrtc* crtc) const { drmModeFreeCrtc(crtc); }
    };
    std::unique_ptr<drmModeCrtc, CrtcFree> saved_crtc_; // what the monitor showed before
    int width_ = 0;
    int height_ = 0;
    std::chrono::nanoseconds refresh_interval_{};
    std::string monitor_;
    ViewRect view_;
    Buffer buffers_[2];
    int front_ = 0;
    bool flip_pending_ = false;
    int screen_width_ = 0;
    int screen_height_ = 0;
    Letterbox letterbox_;
};

} // namespace host
