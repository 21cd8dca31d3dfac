#include "host/console/display_hotplug.h"

#include <cstdio>
#include <string>

namespace host {

namespace {

// While there is no display: udev tells when one comes, and a look this often
// catches what it did not tell; where udev cannot be watched, a look each second
// (the program's clock wakes the kiosk as often anyway).
constexpr auto LOOK_WITH_UDEV = std::chrono::seconds(10);
constexpr auto LOOK_WITHOUT_UDEV = std::chrono::seconds(1);

} // namespace

void DisplayHotplug::start() {
    std::string why;
    display_ = ConsoleDisplay::open(why);
    if (display_) {
        shown_ = display_->connector();
        return;
    }
    std::fprintf(stderr, "vgakiosk: no display yet (%s); the kiosk shows when one comes\n",
                 why.c_str());
    next_look_ = PaceClock::now() + (watch_fd() >= 0 ? LOOK_WITH_UDEV : LOOK_WITHOUT_UDEV);
}

bool DisplayHotplug::follow(bool news, PaceClock::time_point now) {
    if (news) {
        news = watch_.take();
    }
    if (display_) {
        return news && !display_->still_fits() && open_again();
    }
    if (!news && now < next_look_) {
        return false;
    }
    next_look_ = now + (watch_fd() >= 0 ? LOOK_WITH_UDEV : LOOK_WITHOUT_UDEV);
    return look();
}

bool DisplayHotplug::open_again() {
    display_.reset(); // before the new one: the device, its master and controller free
    if (look()) {
        return true;
    }
    std::fprintf(stderr, "vgakiosk: the display has gone away; the kiosk shows when one comes\n");
    return false;
}

bool DisplayHotplug::look() {
    std::string why;
    display_ = ConsoleDisplay::open(why, shown_);
    if (!display_) {
        return false;
    }
    shown_ = display_->connector();
    std::fprintf(stderr, "vgakiosk: shown on %s\n", display_->description().c_str());
    return true;
}

} // namespace host
