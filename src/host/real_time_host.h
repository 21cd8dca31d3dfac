// The loop of a host in real time (window, console, web page), written once. Each of
// the program's polls takes the input that may reach the PC now, presents the screen
// when a frame is due (at most once a display refresh, never while the display is
// busy), beats, and then rests until the next poll is due or input comes. A host fills
// in its input, its display and how it rests.
#pragma once

#include <cstdint>
#include <optional>

#include "host/input_queue.h"
#include "host/pacing.h"
#include "platform/host.h"

namespace host {

// How a host's display stands at a poll.
struct DisplayState {
    bool changed = false;       // the screen changed since it was shown: that is activity
    bool frame_waiting = false; // the display is behind the screen (or must be drawn again)
    bool busy = false;          // a swap waits for its blank: nothing can be presented yet
    PaceClock::duration refresh_interval{};
};

// What ends a native host's sleep early, beside its time.
struct SleepWakes {
    bool input = false;  // input that arrives: the video driver or the devices can wake it
    bool signal = false; // Ctrl-C or SIGTERM
};

class RealTimeHost : public pc::Host {
  public:
    void poll() final { serve(false); }
    void wait_for_key() final { serve(true); }
    std::uint64_t elapsed_ms() final { return pacer_.elapsed_ms(); }

  protected:
    // The host rests this poll instead of serving it (the console, dark outside its
    // opening hours, slept on its devices); whether it did.
    virtual bool rests_instead() { return false; }
    // Reads what the host's devices and display said since the last poll, the input
    // into the queue. Whether the display changed (a window resized, a texture lost):
    // that is activity, as input is.
    virtual bool read_input(InputQueue& queue) = 0;
    // Hands one input to the PC, which may see it now.
    virtual void hand(const HostInput& input) = 0;
    virtual DisplayState display_state() = 0;
    // Shows the screen; called when a frame waits, the display is free and a refresh
    // has passed since the last.
    virtual void present() = 0;
    // Once a poll, after presenting; frame_waiting: a changed screen is still not on
    // the display. Where a host feeds a watchdog.
    virtual void beat(PaceClock::time_point /*now*/, bool /*frame_waiting*/) {}
    // Until the next poll. took: this poll handed the PC input.
    virtual void rest(bool took, bool key_read) = 0;

    // The sleep a native host's rest takes, as plan_sleep says: none right after input,
    // which the program is about to act on.
    std::optional<Sleep> planned_sleep(bool took, bool key_read, SleepWakes wakes);

    // A host that presents outside the loop (its first frame as it opens): the next
    // frame is due a refresh later.
    void presented_now() { last_present_ = PaceClock::now(); }

    InputQueue& input_queue() { return input_; }

  private:
    void serve(bool key_read);
    void present_when_due(PaceClock::time_point now);
    PaceClock::time_point next_frame_due(const DisplayState& display,
                                         PaceClock::time_point now) const;

    PollPacer pacer_;
    InputQueue input_;
    std::uint64_t polls_ = 0;
    std::optional<PaceClock::time_point> last_present_; // none yet: the first is due at once
};

} // namespace host
