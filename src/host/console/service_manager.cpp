/*
 * Turns the main loop's reports into READY=1, sent once, and regular WATCHDOG=1 messages.
 * due_since_ holds the start of the current wait for a frame, and a long wait withholds the
 * feeding.
 */
#include "host/console/service_manager.h"

#include <systemd/sd-daemon.h>

#include <cstdint>

namespace host {

namespace {

// systemd's advice is to feed at half the interval; a quarter leaves room for a beat
// that comes late on a busy machine.
constexpr int FEEDS_PER_INTERVAL = 4;

} // namespace

ServiceManager::ServiceManager() {
    std::uint64_t usec = 0;
    if (sd_watchdog_enabled(0, &usec) > 0 && usec > 0) {
        // A watchdog of 20 s arrives as 20000000 microseconds and gives a beat every 5 s.
        feed_interval_ =
            std::chrono::duration_cast<PaceClock::duration>(std::chrono::microseconds(usec)) /
            FEEDS_PER_INTERVAL;
    }
}

void ServiceManager::frame_due(PaceClock::time_point now) {
    // Only the first call counts: restarting the time at each one would hide a stall.
    if (!due_since_) {
        due_since_ = now;
    }
}

void ServiceManager::frame_shown(bool graphics) {
    due_since_.reset();
    graphics_shown_ = graphics_shown_ || graphics;
}

void ServiceManager::nothing_to_show(PaceClock::time_point now) {
    due_since_.reset();
    graphics_shown_ = true;
    heartbeat(now, true);
}

void ServiceManager::heartbeat(PaceClock::time_point now, bool display_idle) {
    // Comes before the returns below, so that READY=1 does not depend on a watchdog being set.
    if (!ready_ && graphics_shown_ && display_idle) {
        sd_notify(0, "READY=1");
        ready_ = true;
    }
    if (!feed_interval_ || (due_since_ && now - *due_since_ >= PRESENT_STALL)) {
        return;
    }
    if (fed_at_ && now - *fed_at_ < *feed_interval_) {
        return;
    }
    sd_notify(0, "WATCHDOG=1");
    fed_at_ = now;
}

std::optional<PaceClock::time_point> ServiceManager::next_beat(PaceClock::time_point now) const {
    if (!feed_interval_ || !fed_at_ || *fed_at_ + *feed_interval_ <= now) {
        return std::nullopt;
    }
    return *fed_at_ + *feed_interval_;
}

} // namespace host
