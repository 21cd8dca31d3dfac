/*
 * Turns what a host knows about a poll into the time its sleep ends. PollPacer keeps the clock and
 * the last activity; note_poll has to run before situation, which takes the next second from the
 * one noted there. The host's own facts, such as present_due and input_wakes, stay at their
 * defaults in what situation returns.
 */
#include "host/pacing.h"

#include <algorithm>

namespace host {

Sleep plan_sleep(const PollSituation& s) {
    if (!s.key_read && s.now - s.last_activity < SETTLE_TIME) {
        return {s.now + BUSY_SLEEP, false};
    }
    // Starts from the longest sleep allowed and lets each deadline below shorten it; one already
    // past gives a time before now.
    PaceClock::time_point until =
        s.now + (s.signal_wakes ? PaceClock::duration(SIGNALLED_SLEEP_LIMIT)
                                : PaceClock::duration(IDLE_SLEEP_LIMIT));
    // A blocking key read does not act on the clock, so a new second need not end its sleep.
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

std::uint64_t PollPacer::elapsed_ms() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(PaceClock::now() - switched_on_)
        .count();
}

double PollPacer::now_ms() const {
    return std::chrono::duration<double, std::milli>(PaceClock::now() - switched_on_).count();
}

PaceClock::time_point PollPacer::at_ms(double ms) const {
    return switched_on_ + std::chrono::duration_cast<PaceClock::duration>(
                              std::chrono::duration<double, std::milli>(ms));
}

void PollPacer::note_poll(bool took_input, bool screen_changed) {
    const std::uint64_t second = elapsed_ms() / 1000;
    if (took_input || screen_changed || second != second_) {
        last_activity_ = PaceClock::now();
    }
    second_ = second;
}

PollSituation PollPacer::situation(bool key_read) const {
    PollSituation situation;
    situation.now = PaceClock::now();
    situation.last_activity = last_activity_;
    // With second_ at 4, this is 5 seconds after the switch-on.
    situation.next_second = switched_on_ + std::chrono::seconds(second_ + 1);
    situation.key_read = key_read;
    return situation;
}

} // namespace host
