#include "host/real_time_host.h"

namespace host {

// One poll of the program's: the input, the frame when due, the beat, then the host's
// rest until the next.
void RealTimeHost::serve(bool key_read) {
    if (rests_instead()) {
        return;
    }
    ++polls_;
    bool took = read_input(input_);
    for (const HostInput& input : input_.take(pacer_.now_ms(), polls_)) {
        hand(input);
        took = true;
    }
    pacer_.note_poll(took, display_state().changed);
    present_when_due(PaceClock::now());
    beat(PaceClock::now(), display_state().frame_waiting);
    rest(took, key_read);
}

// At most once a display refresh, and never while the last swap still waits.
void RealTimeHost::present_when_due(PaceClock::time_point now) {
    const DisplayState display = display_state();
    if (!display.frame_waiting || display.busy || now < next_frame_due(display, now)) {
        return;
    }
    present();
    last_present_ = now;
}

PaceClock::time_point RealTimeHost::next_frame_due(const DisplayState& display,
                                                   PaceClock::time_point now) const {
    return last_present_ ? *last_present_ + display.refresh_interval : now;
}

std::optional<Sleep> RealTimeHost::planned_sleep(bool took, bool key_read, SleepWakes wakes) {
    if (took) {
        return std::nullopt;
    }
    PollSituation situation = pacer_.situation(key_read);
    if (const DisplayState display = display_state(); display.frame_waiting && !display.busy) {
        situation.present_due = next_frame_due(display, situation.now);
    }
    if (const auto free_ms = input_.button_free_ms()) {
        situation.button_free = pacer_.at_ms(*free_ms);
    }
    situation.input_wakes = wakes.input;
    situation.signal_wakes = wakes.signal;
    return plan_sleep(situation);
}

} // namespace host
