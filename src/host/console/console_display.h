// The monitor through the kernel's mode setting (DRM/KMS): the first display device
// with a connected monitor, in that monitor's preferred mode, the kiosk's frames
// swapped on its vertical blank. No GPU, GL or Mesa: any KMS driver will do.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/console/mode_set.h"
#include "host/console/presentation.h"
#include "host/frame.h"
#include "host/view.h"

namespace host {

class ConsoleDisplay {
  public:
    // The first display device with a connected monitor (the connector shown first
    // where it is still connected); nullptr, with the reason in why, when there is none.
    static std::unique_ptr<ConsoleDisplay> open(std::string& why,
                                                std::optional<std::uint32_t> shown = {});

    struct Opened; // only open makes one
    ConsoleDisplay(const Opened&, int fd, std::string node);
    ConsoleDisplay(const ConsoleDisplay&) = delete;
    ConsoleDisplay& operator=(const ConsoleDisplay&) = delete;
    // The monitor shows again what it showed before (the text console), and the
    // device, its buffers and its mastership are let go.
    ~ConsoleDisplay();

    int fd() const { return fd_; }
    std::uint32_t connector() const { return mode_set_->setting().connector; }
    int width() const { return mode_set_->setting().mode.hdisplay; }
    int height() const { return mode_set_->setting().mode.vdisplay; }
    std::chrono::nanoseconds refresh_interval() const;
    // Where the screen sits on the monitor.
    const ViewRect& view() const { return presentation_->view(); }
    // The device and mode, as the journal names them.
    std::string description() const;
    // The output and its mode, as the kernel names them: "HDMI-A-1 1920x1080@60".
    std::string monitor() const;

    // Whether the kiosk would still be shown on this output in this mode, the
    // monitors asked afresh: false when the monitor went, another came in its place
    // or its preferred mode changed, or the device is gone.
    bool still_fits() const;

    bool busy() const { return presentation_->busy(); }
    // Shows the frame. False when the display is gone.
    bool show(const Frame& frame) { return presentation_->show(frame); }
    // Reads the device's events; call when its fd is readable.
    void take_events() { presentation_->take_events(); }

  private:
    bool start(std::optional<std::uint32_t> shown, std::string& why);

    int fd_;
    std::string node_;
    std::unique_ptr<ModeSet> mode_set_;
    std::unique_ptr<Presentation> presentation_;
};

} // namespace host
