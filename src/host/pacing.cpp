#include "host/pacing.h"

#include <algorithm>

namespace host {

Sleep plan_sleep(const PollSituation& s) {
    if (!s.key_read && s.now - s.last_activity < SETTLE_TIME) {
        return {s.now + BUSY_SLEEP, false};
    }
    PaceClock::time_point until =
        s.now + (s.signal_wakes ? PaceClock::duration(SIGNALLED_SLEEP_LIMIT)
                                : PaceClock::duration(IDLE_SLEEP_LIMIT));
    if (!s.key_read) {
        until = std::min(until, s.next_second);
    }
    if (s.present_due) {
        until = std::min(until, *s.present_due);
    }
    if (s.button_free) {
        // The event waits in the queue already: nothing new would end the sleep.
        return {std::min(until, *s.button_free), false};
    }
    if (!s.input_wakes) {
        return {std::min(until, s.now + BLIND_STEP), false};
    }
    return {until, true};
}

} // namespace host
