// How long a host lets a poll sleep: briefly while the program works, until
// input, the next second, the next frame or a Ctrl-C check while it idles.
#include "host/pacing.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using host::PaceClock;

// The times are distances from now, and an empty optional means that nothing of the kind is due.
// The last two fields are the answer expected: how long to sleep, and whether input may end the
// sleep early.
struct Case {
    const char* what;
    PaceClock::duration since_activity;
    PaceClock::duration to_next_second;
    std::optional<PaceClock::duration> to_present;
    std::optional<PaceClock::duration> to_button_free;
    bool key_read;
    bool input_wakes;
    bool signal_wakes;
    PaceClock::duration sleep;
    bool until_input;
};

TEST(PlanSleep, FollowsWhatThePollWaitsFor) {
    // The earliest limit wins. Settled with 700 ms to the next second, the sleep is cut to 100 ms,
    // but where signals end it the full 700 ms stand. After a key read the next second no longer
    // counts: 30 ms away, it still gives 100 ms, or 1000 ms with signals. A driver that cannot
    // wake a sleep gets at most 10 ms and never sleeps until input, and neither does a host
    // holding a press back.
    const Case cases[] = {
        {"just after input", 3ms, 500ms, {}, {}, false, true, false, 1ms, false},
        {"settled, a second far off", 40ms, 700ms, {}, {}, false, true, false, 100ms, true},
        {"settled, the next second close", 40ms, 30ms, {}, {}, false, true, false, 30ms, true},
        {"settled, a frame to show", 40ms, 700ms, 5ms, {}, false, true, false, 5ms, true},
        {"a press held back", 40ms, 700ms, {}, 12ms, false, true, false, 12ms, false},
        {"a press held back, a frame sooner", 40ms, 700ms, 4ms, 12ms, false, true, false, 4ms,
         false},
        {"a key read right after input", 3ms, 30ms, {}, {}, true, true, false, 100ms, true},
        {"a key read, a frame to show", 3ms, 30ms, 8ms, {}, true, true, false, 8ms, true},
        {"a driver that cannot wake a sleep",
         40ms,
         700ms,
         {},
         {},
         false,
         false,
         false,
         10ms,
         false},
        {"a key read on such a driver", 40ms, 700ms, {}, {}, true, false, false, 10ms, false},
        {"such a driver, a second close", 40ms, 4ms, {}, {}, false, false, false, 4ms, false},
        {"signals end it, a second far off", 40ms, 700ms, {}, {}, false, true, true, 700ms, true},
        {"signals end it, a key read", 40ms, 700ms, {}, {}, true, true, true, 1000ms, true},
    };
    // plan_sleep is handed the time and the real clock is not asked, so the results are exact. The
    // hour keeps now minus since_activity after the clock's zero.
    const PaceClock::time_point now = PaceClock::time_point{} + 1h;
    for (const Case& c : cases) {
        host::PollSituation situation;
        situation.now = now;
        situation.last_activity = now - c.since_activity;
        situation.next_second = now + c.to_next_second;
        // Without a frame or a held press the field keeps its default, which is the case under
        // test.
        if (c.to_present) {
            situation.present_due = now + *c.to_present;
        }
        if (c.to_button_free) {
            situation.button_free = now + *c.to_button_free;
        }
        situation.key_read = c.key_read;
        situation.input_wakes = c.input_wakes;
        situation.signal_wakes = c.signal_wakes;
        const host::Sleep sleep = host::plan_sleep(situation);
        EXPECT_EQ(sleep.until - now, c.sleep) << c.what;
        EXPECT_EQ(sleep.until_input, c.until_input) << c.what;
    }
}

} // namespace
