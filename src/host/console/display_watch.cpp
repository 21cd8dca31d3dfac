/*
 * Listens for udev's events on display devices. The constructor sets the monitor up or leaves it
 * null, fd() gives its socket to poll, and take() reads that socket empty, so that a burst of
 * events counts as one piece of news.
 */
#include "host/console/display_watch.h"

#include <libudev.h>

namespace host {

void DisplayWatch::Free::operator()(udev* u) const {
    udev_unref(u);
}
void DisplayWatch::Free::operator()(udev_monitor* m) const {
    udev_monitor_unref(m);
}

DisplayWatch::DisplayWatch() : udev_(udev_new()) {
    if (!udev_) {
        return;
    }
    monitor_.reset(udev_monitor_new_from_netlink(udev_.get(), "udev"));
    // The filter is set before receiving starts, so that events of other subsystems are not
    // queued. When either call fails the monitor is dropped, and take() then gives false.
    if (monitor_ &&
        (udev_monitor_filter_add_match_subsystem_devtype(monitor_.get(), "drm", nullptr) != 0 ||
         udev_monitor_enable_receiving(monitor_.get()) != 0)) {
        monitor_.reset();
    }
}

DisplayWatch::~DisplayWatch() = default;

int DisplayWatch::fd() const {
    return monitor_ ? udev_monitor_get_fd(monitor_.get()) : -1;
}

bool DisplayWatch::take() {
    bool came = false;
    // The monitor's socket does not block: nullptr once it is read empty.
    while (monitor_) {
        udev_device* device = udev_monitor_receive_device(monitor_.get());
        if (device == nullptr) {
            break;
        }
        udev_device_unref(device);
        came = true;
    }
    return came;
}

} // namespace host
