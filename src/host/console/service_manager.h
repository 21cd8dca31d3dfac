// The kiosk's part in systemd's service protocol (sd_notify): READY=1 once its splash
// is on the monitor, and WATCHDOG=1 from the console host's main loop while that loop
// runs and keeps the monitor up to date. A kiosk that hangs, stopped or spinning, or
// whose display stops taking frames, then stops feeding the watchdog, and systemd
// kills and restarts it. Outside a service (no NOTIFY_SOCKET) it says nothing.
#pragma once

#include <chrono>
#include <optional>

#include "host/pacing.h"

namespace host {

// A changed screen that waits longer than this to be shown means that presenting has
// stalled (a swap never done): far more than a display refresh and a swap's wait.
constexpr auto PRESENT_STALL = std::chrono::seconds(2);

class ServiceManager {
  public:
    // Reads the watchdog's interval that systemd set for this process, if any.
    ServiceManager();

    // A changed screen waits to be shown; it has been shown (graphics: in a
    // graphics mode, which the program first sets for its splash).
    void frame_due(PaceClock::time_point now);
    void frame_shown(bool graphics);

    // The beat of a loop that has nothing to show: no display yet (or any more), or
    // the monitor off outside the opening hours. The kiosk is up all the same, though
    // its splash may never have been on a monitor: READY=1, and the watchdog fed.
    void nothing_to_show(PaceClock::time_point now);

    // The main loop's beat. display_idle: no swap waits for its blank, so what was
    // last shown is on the monitor. Says READY=1 once the first graphics frame is on
    // the monitor, and feeds the watchdog while frames are shown as they come due.
    void heartbeat(PaceClock::time_point now, bool display_idle);

    // When the loop must beat next for the watchdog to stay fed, if it is on; none
    // when that time has passed, as while presenting stalls: the beat just made
    // could not feed it, and waking sooner would not help.
    std::optional<PaceClock::time_point> next_beat(PaceClock::time_point now) const;

  private:
    std::optional<PaceClock::duration> feed_interval_;
    std::optional<PaceClock::time_point> fed_at_;
    std::optional<PaceClock::time_point> due_since_;
    bool graphics_shown_ = false;
    bool ready_ = false;
};

} // namespace host
