// The real-time hosts' loop, on a host of the test's own whose display is what each
// case says: a frame presented only when one is due and the display can take it, the
// watchdog's beat told of a frame still waiting (a swap that never ends included), and
// the rest until the earlier of the next frame, a held-back button and the idle limit.
#include "host/real_time_host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using namespace std::chrono_literals;
using host::DisplayState;
using host::HostInput;
using host::PaceClock;
using host::Sleep;

class FakeHost final : public host::RealTimeHost {
  public:
    // What the display does: a screen that changes at every poll, or not at all.
    bool screen_changes = false;
    bool busy = false;
    PaceClock::duration refresh_interval = 1h;
    bool dark = false; // rests instead of serving

    std::vector<HostInput> to_read; // what the devices say at the next poll
    std::vector<HostInput> handed;
    std::vector<PaceClock::time_point> presented;
    std::vector<bool> beats; // frame_waiting at each beat
    std::optional<Sleep> slept;
    int rests = 0;

    [[noreturn]] void power_off(int) override { std::abort(); }

  private:
    bool rests_instead() override { return dark; }
    bool read_input(host::InputQueue& queue) override {
        for (const HostInput& input : to_read) {
            queue.push(input);
        }
        to_read.clear();
        waiting_ = waiting_ || screen_changes;
        return false;
    }
    void hand(const HostInput& input) override { handed.push_back(input); }
    DisplayState display_state() override { return {waiting_, waiting_, busy, refresh_interval}; }
    void present() override {
        presented.push_back(PaceClock::now());
        waiting_ = false;
    }
    void beat(PaceClock::time_point, bool frame_waiting) override {
        beats.push_back(frame_waiting);
    }
    void rest(bool took, bool key_read) override {
        ++rests;
        slept = planned_sleep(took, key_read, {true, true});
    }

    bool waiting_ = false; // a changed screen is not presented yet
};

TEST(RealTimeHost, PresentsOnlyWhenAFrameIsDueAndTheDisplayCanTakeIt) {
    struct Case {
        const char* what;
        bool screen_changes;
        bool busy;
        PaceClock::duration refresh_interval;
        std::size_t presents; // in three polls
        std::vector<bool> beats;
    };
    const Case cases[] = {
        {"nothing changed", false, false, 0s, 0, {false, false, false}},
        {"a change each poll, a refresh each poll", true, false, 0s, 3, {false, false, false}},
        {"a change each poll, a refresh an hour", true, false, 1h, 1, {false, true, true}},
        // The swap under way never ends: the frames wait, and the beat knows it.
        {"the display busy", true, true, 0s, 0, {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeHost fake;
        fake.screen_changes = c.screen_changes;
        fake.busy = c.busy;
        fake.refresh_interval = c.refresh_interval;
        for (int i = 0; i < 3; ++i) {
            fake.poll();
        }
        EXPECT_EQ(fake.presented.size(), c.presents);
        EXPECT_EQ(fake.beats, c.beats);
        EXPECT_EQ(fake.rests, 3);
    }
}

TEST(RealTimeHost, HandsTheInputInOrderAndRestsNotRightAfterIt) {
    FakeHost fake;
    fake.to_read = {host::KeyInput{'a', 0x1e}, host::PointerInput{10, 20}};
    fake.wait_for_key();
    ASSERT_EQ(fake.handed.size(), 2u);
    EXPECT_EQ(std::get<host::KeyInput>(fake.handed[0]).ascii, 'a');
    EXPECT_EQ(std::get<host::PointerInput>(fake.handed[1]).x, 10);
    EXPECT_FALSE(fake.slept) << "the program is about to act on the input";

    // Nothing more came: a key read sleeps until input, or the idle limit.
    const PaceClock::time_point before = PaceClock::now();
    fake.wait_for_key();
    ASSERT_TRUE(fake.slept);
    EXPECT_TRUE(fake.slept->until_input);
    EXPECT_GE(fake.slept->until, before + host::SIGNALLED_SLEEP_LIMIT);
}

TEST(RealTimeHost, SleepsUntilTheNextFrameIsDue) {
    FakeHost fake;
    fake.screen_changes = true;
    fake.refresh_interval = 50ms;
    fake.wait_for_key(); // presents the first frame; the next is due a refresh later
    fake.wait_for_key(); // the screen changed again
    ASSERT_EQ(fake.presented.size(), 1u);
    ASSERT_TRUE(fake.slept);
    EXPECT_LE(fake.slept->until, fake.presented[0] + 50ms);
    EXPECT_TRUE(fake.slept->until_input);

    // A busy display ends its swap on its own wake-up: no frame shortens the sleep.
    FakeHost busy;
    busy.screen_changes = true;
    busy.busy = true;
    const PaceClock::time_point before = PaceClock::now();
    busy.wait_for_key();
    ASSERT_TRUE(busy.slept);
    EXPECT_GE(busy.slept->until, before + host::SIGNALLED_SLEEP_LIMIT);
}

TEST(RealTimeHost, AHeldBackButtonEndsTheSleepWithoutInput) {
    FakeHost fake;
    fake.to_read = {host::ButtonInput{0, true}, host::ButtonInput{0, false}};
    const PaceClock::time_point before = PaceClock::now();
    fake.wait_for_key();
    ASSERT_EQ(fake.handed.size(), 1u) << "the release waits for the press's hold";
    fake.wait_for_key(); // takes nothing: the release is still held back
    ASSERT_EQ(fake.handed.size(), 1u);
    ASSERT_TRUE(fake.slept);
    EXPECT_FALSE(fake.slept->until_input) << "the release waits in the queue already";
    EXPECT_LE(fake.slept->until,
              before +
                  std::chrono::duration_cast<PaceClock::duration>(
                      std::chrono::duration<double, std::milli>(host::BUTTON_HOLD_MS)) +
                  5s);
    EXPECT_LT(fake.slept->until, PaceClock::now() + host::SIGNALLED_SLEEP_LIMIT);
}

TEST(RealTimeHost, ADarkHostServesNothing) {
    FakeHost fake;
    fake.dark = true;
    fake.screen_changes = true;
    fake.to_read = {host::KeyInput{'a', 0x1e}};
    fake.poll();
    EXPECT_TRUE(fake.handed.empty());
    EXPECT_TRUE(fake.presented.empty());
    EXPECT_TRUE(fake.beats.empty());
    EXPECT_EQ(fake.rests, 0);
}

} // namespace
