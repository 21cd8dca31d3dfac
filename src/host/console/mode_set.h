// The monitor's output on a display device: which connector, display controller
// (CRTC) and mode show the kiosk, and that mode set as the device's DRM master. What
// the controller showed before (the text console) comes back when it ends.
#pragma once

#include <xf86drmMode.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace host {

struct OutputSetting {
    std::uint32_t connector = 0;
    std::uint32_t crtc = 0;
    drmModeModeInfo mode{};
};

// The output and mode that the device fd would show the kiosk on now, asking the
// monitors afresh (shown: the connector the kiosk is on, kept while connected);
// nullopt, with the reason in why, when it has none.
std::optional<OutputSetting> choose_setting(int fd, std::optional<std::uint32_t> shown,
                                            std::string& why);

class ModeSet {
  public:
    ModeSet(int fd, const OutputSetting& setting);
    ModeSet(const ModeSet&) = delete;
    ModeSet& operator=(const ModeSet&) = delete;
    // The controller shows what it showed before.
    ~ModeSet();

    const OutputSetting& setting() const { return setting_; }

    // Takes the device as its master and shows framebuffer in the mode; false, with
    // the reason in why, when the mode cannot be set.
    bool set(std::uint32_t framebuffer, std::string& why);
    // Shows framebuffer at once, not on the vertical blank; false as errno says.
    bool show_now(std::uint32_t framebuffer);

  private:
    int fd_;
    OutputSetting setting_;
    struct CrtcFree {
        void operator()(drmModeCrtc* crtc) const { drmModeFreeCrtc(crtc); }
    };
    std::unique_ptr<drmModeCrtc, CrtcFree> saved_; // what the controller showed before
};

} // namespace host
