// The kernel's word that the display devices or their outputs changed, through udev's
// events on the "drm" subsystem: a driver bound or unbound (a device added or
// removed), a monitor plugged in or out or answering with other modes ("change").
// Each event comes after udev has set the device up, its node ready to open.
#pragma once

#include <memory>

struct udev;
struct udev_monitor;

namespace host {

class DisplayWatch {
  public:
    // Watches where udev can be reached; else fd() is -1 and nothing is told.
    DisplayWatch();
    DisplayWatch(const DisplayWatch&) = delete;
    DisplayWatch& operator=(const DisplayWatch&) = delete;
    ~DisplayWatch();

    // Readable when an event waits.
    int fd() const;
    // Reads the events that wait; true when there was one.
    bool take();

  private:
    struct Free {
        void operator()(udev* u) const;
        void operator()(udev_monitor* m) const;
    };
    std::unique_ptr<udev, Free> udev_;
    std::unique_ptr<udev_monitor, Free> monitor_;
};

} // namespace host
