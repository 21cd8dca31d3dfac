// How long a host lets one of the program's polls sleep. The program polls
// the keyboard, the clock and the mouse without pause, as it did on a PC of its own;
// the host turns those polls into sleeps that cost a small board next to nothing
// while the kiosk idles and still answer a visitor within a display frame.
#pragma once

#include <chrono>
#include <optional>

namespace host {

using PaceClock = std::chrono::steady_clock;

// Right after input, a change of the screen or a new second on the clock the program
// is at work: its polls then sleep only this long, so that they never slow it down.
constexpr auto SETTLE_TIME = std::chrono::milliseconds(10);
constexpr auto BUSY_SLEEP = std::chrono::milliseconds(1);

// The longest sleep of an idle poll: a Ctrl-C or SIGTERM is seen within it.
constexpr auto IDLE_SLEEP_LIMIT = std::chrono::milliseconds(100);
// The longest where the signal itself ends the sleep: what the program waits for
// (the clock's next second, input) ends it sooner.
constexpr auto SIGNALLED_SLEEP_LIMIT = std::chrono::seconds(1);

// Where the video driver cannot wake a sleep for input, an idle sleep is cut into
// steps this short, so that a press is still seen within a display frame.
constexpr auto BLIND_STEP = std::chrono::milliseconds(10);

struct PollSituation {
    PaceClock::time_point now;
    PaceClock::time_point last_activity; // input taken, the screen changed, a new second
    PaceClock::time_point next_second;   // the program's clock shows a new second then
    std::optional<PaceClock::time_point> present_due; // a changed screen is shown then
    std::optional<PaceClock::time_point> button_free; // a held-back press or release is taken then
    bool key_read = false;     // a blocking key read: the program does nothing until a key
    bool input_wakes = false;  // the video driver can end a sleep when input arrives
    bool signal_wakes = false; // Ctrl-C or SIGTERM ends a sleep
};

struct Sleep {
    PaceClock::time_point until;
    bool until_input = false; // input that arrives meanwhile ends the sleep early
};

Sleep plan_sleep(const PollSituation& situation);

// What a host in real time keeps to pace the program's polls: the time since the
// machine was switched on and the last activity.
class PollPacer {
  public:
    // Time since the switch-on, in whole milliseconds, and finer for the input queue.
    std::uint64_t elapsed_ms() const;
    double now_ms() const;
    // The time point of a time of the input queue's.
    PaceClock::time_point at_ms(double ms) const;

    // What the poll brought: input taken, a changed screen; a new second on the
    // program's clock counts as activity too, since the program acts on it.
    void note_poll(bool took_input, bool screen_changed);
    // The situation of a poll that took no input, as far as the pacer knows it.
    PollSituation situation(bool key_read) const;

  private:
    PaceClock::time_point switched_on_ = PaceClock::now();
    PaceClock::time_point last_activity_{};
    std::uint64_t second_ = 0; // the second the program's clock shows
};

} // namespace host
