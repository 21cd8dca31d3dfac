// The input that every host hands the PC: the queue that holds a button change back
// until the program can have seen the last one, points and a relative mouse's motion
// onto the screen, the one-finger touch rule, and whether the screen changed since
// it was shown.
#include "host/input_queue.h"

#include <gtest/gtest.h>

#include <variant>

#include "host/screen_changes.h"
#include "host/touch.h"
#include "platform/adapter.h"
#include "platform/mouse_driver.h"
#include "support/test_host.h"

namespace {

using host::BUTTON_HOLD_MS;
using host::BUTTON_HOLD_POLLS;
using host::ButtonInput;
using host::HostInput;
using host::InputQueue;
using host::KeyInput;
using host::PointerInput;

std::size_t buttons_in(const std::vector<HostInput>& inputs) {
    std::size_t count = 0;
    for (const HostInput& input : inputs) {
        count += std::holds_alternative<ButtonInput>(input) ? 1 : 0;
    }
    return count;
}

// A click whose press and release reach the host together: the program must see the
// button down for a while and for several polls before it sees it up again.
TEST(InputQueue, ButtonKeepsEachStateLongEnoughAndForEnoughPolls) {
    InputQueue queue;
    queue.push(ButtonInput{0, true});
    queue.push(ButtonInput{0, false});
    EXPECT_EQ(1u, buttons_in(queue.take(1000, 1)));
    ASSERT_TRUE(queue.button_free_ms());
    EXPECT_EQ(1000 + BUTTON_HOLD_MS, *queue.button_free_ms());

    struct Later {
        double ms;
        std::uint64_t poll;
        bool released;
    };
    const Later laters[] = {
        {1000 + BUTTON_HOLD_MS - 1, 1 + BUTTON_HOLD_POLLS, false}, // soon, many polls
        {1000 + BUTTON_HOLD_MS, BUTTON_HOLD_POLLS, false},         // late, too few polls
        {1000 + BUTTON_HOLD_MS, 1 + BUTTON_HOLD_POLLS, true},
    };
    for (const Later& later : laters) {
        const auto taken = queue.take(later.ms, later.poll);
        EXPECT_EQ(later.released ? 1u : 0u, buttons_in(taken)) << later.ms << " " << later.poll;
    }
    EXPECT_TRUE(queue.empty());
    EXPECT_FALSE(queue.button_free_ms());
}

TEST(InputQueue, WhatFollowsAWaitingButtonWaitsWithItInOrder) {
    InputQueue queue;
    queue.push(ButtonInput{0, true});
    queue.push(PointerInput{1, 2});
    queue.push(ButtonInput{0, false});
    queue.push(KeyInput{27, 0});
    queue.push(PointerInput{3, 4});

    const auto first = queue.take(0, 1);
    ASSERT_EQ(2u, first.size()); // the press and the move before the release
    EXPECT_TRUE(std::holds_alternative<PointerInput>(first[1]));
    EXPECT_TRUE(queue.take(1, 2).empty());

    const auto rest = queue.take(100, 10);
    ASSERT_EQ(3u, rest.size());
    EXPECT_TRUE(std::holds_alternative<ButtonInput>(rest[0]));
    EXPECT_TRUE(std::holds_alternative<KeyInput>(rest[1]));
    EXPECT_EQ(3, std::get<PointerInput>(rest[2]).x);
}

// A press at the point where the pointer already was must not undo a move the
// program made meanwhile.
TEST(InputQueue, APointWhereThePointerAlreadyWasIsNoMotion) {
    InputQueue queue;
    queue.push(PointerInput{5, 6});
    queue.push(PointerInput{5, 6});
    queue.push(ButtonInput{0, true});
    queue.push(PointerInput{5, 6});
    queue.push(PointerInput{5, 7});
    const auto taken = queue.take(0, 1);
    ASSERT_EQ(3u, taken.size());
    EXPECT_EQ(7, std::get<PointerInput>(taken[2]).y);
}

// A 640x480 screen shown twice its size from (100, 50) of the display.
constexpr host::ViewRect DOUBLED{100, 50, 1280, 960};

host::ScreenPoint pointer_now() {
    const pc::PointerView pointer = pc::mouse_pointer();
    return {pointer.x, pointer.y};
}

void set_limits(int function, int min, int max) {
    pc::MouseRegisters registers;
    registers.ax = static_cast<std::uint16_t>(function);
    registers.cx = static_cast<std::uint16_t>(min);
    registers.dx = static_cast<std::uint16_t>(max);
    pc::mouse_interrupt(registers);
}

TEST(PcInput, PointsGoThroughTheViewOntoTheScreen) {
    testing_support::fresh_machine();
    host::PcInput input;
    input.apply(PointerInput{100 + 2 * 300 + 1, 50 + 2 * 100}, DOUBLED, 640, 480);
    EXPECT_EQ(300, pointer_now().x);
    EXPECT_EQ(100, pointer_now().y);
}

// A relative mouse moves the pointer on from where the driver has it, as a mouse
// driver does: after the program set it, and after the limits held it back.
TEST(PcInput, ARelativeMouseMovesOnFromWhereTheDriverHasThePointer) {
    testing_support::fresh_machine();
    set_limits(7, 0, 400);
    set_limits(8, 0, 199);
    host::PcInput input;
    pc::mouse_moved_to(100, 20);

    struct Step {
        const char* what;
        double dx, dy;
        int set_x = -1; // the program sets the pointer here first
        int x, y;
    };
    const Step steps[] = {
        {"ten pixels right, twice the display units", 20, 0, -1, 110, 20},
        {"a quarter of a pixel is kept", 0.5, 0, -1, 110, 20},
        {"and adds up with the next", 0.5, 0, -1, 111, 20},
        {"down", 0, 10, -1, 111, 25},
        {"after the program set the pointer", 4, 0, 300, 302, 25},
        {"against the limit", 1000, 0, -1, 400, 25},
        {"back from the limit at once", -4, 0, -1, 398, 25},
        {"off the view's top edge", 0, -1000, -1, 398, 0},
    };
    for (const Step& step : steps) {
        if (step.set_x >= 0) {
            pc::mouse_moved_to(step.set_x, pointer_now().y);
        }
        input.apply(host::PointerMotion{step.dx, step.dy}, DOUBLED, 640, 480);
        EXPECT_EQ(step.x, pointer_now().x) << step.what;
        EXPECT_EQ(step.y, pointer_now().y) << step.what;
    }
}

struct TouchCase {
    host::TouchPhase phase;
    std::int64_t finger;
    std::vector<HostInput> queued;
};

bool same_input(const HostInput& a, const HostInput& b) {
    if (a.index() != b.index()) {
        return false;
    }
    if (const auto* point = std::get_if<PointerInput>(&a)) {
        return point->x == std::get<PointerInput>(b).x && point->y == std::get<PointerInput>(b).y;
    }
    if (const auto* button = std::get_if<ButtonInput>(&a)) {
        return button->button == std::get<ButtonInput>(b).button &&
               button->down == std::get<ButtonInput>(b).down;
    }
    return true;
}

// One finger at a time is the left button; a second finger changes nothing until the
// first lifts, and then it may press again.
TEST(OneFinger, TheFirstFingerIsTheLeftButton) {
    using host::TouchPhase;
    const TouchCase cases[] = {
        {TouchPhase::move, 1, {}}, // a finger that never landed
        {TouchPhase::down, 1, {PointerInput{1, 10}, ButtonInput{0, true}}},
        {TouchPhase::down, 2, {}},
        {TouchPhase::move, 2, {}},
        {TouchPhase::move, 1, {PointerInput{4, 10}}},
        {TouchPhase::up, 2, {}},
        {TouchPhase::up, 1, {PointerInput{6, 10}, ButtonInput{0, false}}},
        {TouchPhase::move, 1, {}},
        {TouchPhase::down, 2, {PointerInput{8, 10}, ButtonInput{0, true}}},
    };
    host::OneFinger finger;
    InputQueue queue;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        finger.touch(cases[i].phase, cases[i].finger, static_cast<double>(i), 10, queue);
        const auto taken = queue.take(1000.0 * static_cast<double>(i), 100 * i);
        ASSERT_EQ(cases[i].queued.size(), taken.size()) << "step " << i;
        for (std::size_t j = 0; j < taken.size(); ++j) {
            EXPECT_TRUE(same_input(cases[i].queued[j], taken[j])) << "step " << i << " input " << j;
        }
    }
}

TEST(ShownScreen, ChangesWithTheAdapterAndThePointer) {
    testing_support::fresh_machine();
    host::ShownScreen shown;
    EXPECT_TRUE(shown.changed()); // never shown
    shown.mark_shown();
    EXPECT_FALSE(shown.changed());

    pc::MouseRegisters show;
    show.ax = 1;
    pc::mouse_interrupt(show);
    EXPECT_TRUE(shown.changed());
    shown.mark_shown();
    pc::mouse_moved_to(pointer_now().x + 1, pointer_now().y);
    EXPECT_TRUE(shown.changed());
    shown.mark_shown();

    pc::text_teletype("A");
    EXPECT_TRUE(shown.changed());
    shown.mark_shown();
    EXPECT_FALSE(shown.changed());
}

} // namespace
