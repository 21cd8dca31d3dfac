// What the opening hours make of the console's monitor: lit while the kiosk is open;
// dark while it is closed, but for the time a visitor's touch lights it; and the
// moment it opens again, when the kiosk starts afresh.
#pragma once

#include <chrono>
#include <ctime>
#include <optional>

#include "host/pacing.h"
#include "opening_hours/schedule.h"

namespace host {

enum class HoursState {
    open,
    dark,    // closed: the monitor is off and nothing is shown
    lit,     // closed, and lit for a while by a touch
    opening, // open again after closed hours: once, then open
};

// A dark host sleeps at most this long: a clock that is set or changed meanwhile
// (the network's time, a new time zone) is followed within it.
constexpr auto DARK_SLEEP_LIMIT = std::chrono::seconds(5);

class OpeningWatch {
  public:
    OpeningWatch() = default;
    explicit OpeningWatch(opening_hours::Schedule schedule) : schedule_(std::move(schedule)) {}

    // The state at the wall clock's now and the host's clock.
    HoursState check(std::time_t now, PaceClock::time_point clock);
    // A press, a touch or a key: while closed, the monitor is lit for the wake
    // seconds of the hours from then (with none, it stays dark).
    void touched(PaceClock::time_point clock);
    // When a dark sleep ends: the next change of the hours, DARK_SLEEP_LIMIT at most.
    PaceClock::time_point dark_until(std::time_t now, PaceClock::time_point clock) const;
    // When the hours open again, as far as the last check saw.
    std::optional<std::time_t> opens_at() const { return opens_at_; }

  private:
    opening_hours::Schedule schedule_;
    bool closed_ = false;
    std::optional<std::time_t> opens_at_;
    std::optional<PaceClock::time_point> lit_until_;
};

} // namespace host
