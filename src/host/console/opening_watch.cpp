#include "host/console/opening_watch.h"

#include <algorithm>

namespace host {

HoursState OpeningWatch::check(std::time_t now, PaceClock::time_point clock) {
    tzset(); // a time zone set meanwhile (timedatectl set-timezone) counts from now on
    if (schedule_.open_at(now)) {
        const bool was_closed = closed_;
        closed_ = false;
        opens_at_.reset();
        lit_until_.reset();
        return was_closed ? HoursState::opening : HoursState::open;
    }
    if (!closed_ || !opens_at_ || now >= *opens_at_) {
        // Looked up when the hours close, and again should the clock pass it while
        // still closed (a clock set back, a date closed that follows).
        opens_at_ = schedule_.next_change_after(now);
    }
    closed_ = true;
    return lit_until_ && clock < *lit_until_ ? HoursState::lit : HoursState::dark;
}

void OpeningWatch::touched(PaceClock::time_point clock) {
    if (closed_ && schedule_.hours && schedule_.hours->wake_seconds > 0) {
        lit_until_ = clock + std::chrono::seconds(schedule_.hours->wake_seconds);
    }
}

PaceClock::time_point OpeningWatch::dark_until(std::time_t now, PaceClock::time_point clock) const {
    PaceClock::time_point until = clock + DARK_SLEEP_LIMIT;
    if (opens_at_ && *opens_at_ > now) {
        until = std::min(until, clock + std::chrono::seconds(*opens_at_ - now));
    }
    return until;
}

} // namespace host
