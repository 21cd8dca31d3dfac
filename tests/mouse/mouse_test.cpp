// The mouse service over the modelled driver on software interrupt 33h.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mouse/mouse.h"
#include "platform/interrupt.h"
#include "platform/mouse_driver.h"
#include "support/test_host.h"
#include "support/trace_capture.h"

namespace {

using testing_support::TraceCapture;

// Equality covers all four registers, so an expectation also catches a register that should have
// been left alone.
struct Registers {
    std::uint16_t ax, bx, cx, dx;
    bool operator==(const Registers&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Registers& r) {
    return out << std::hex << "{" << r.ax << " " << r.bx << " " << r.cx << " " << r.dx << "}";
}

// The parameters are local copies that mouse_call overwrites with the driver's answers, so the
// result is the registers after the call. Going this way bypasses mouse_show and mouse_hide and
// their visible flag.
Registers call(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0, std::uint16_t dx = 0) {
    mouse_call(ax, bx, cx, dx);
    return {ax, bx, cx, dx};
}

// A machine just started, with the service's state back to zero and the driver reset
// as start-up resets it.
class Mouse : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::fresh_machine();
        // mouse_state is a global that outlives a test. With pointer_visible left at 1 by an
        // earlier test, mouse_show would skip its driver call.
        mouse_state = MouseState{};
    }
};

TEST_F(Mouse, TheResetAnswersFFFFAndTwoButtonsAndHidesThePointer) {
    pc::mouse_moved_to(10, 10);
    mouse_show();
    EXPECT_EQ((Registers{0xFFFF, 2, 0, 0}), call(0));
    EXPECT_FALSE(pc::mouse_pointer().visible);
    mouse_read();
    // The reset also puts the pointer in the middle of the 640x480 screen, 640 / 2 and 480 / 2,
    // wherever it was before.
    EXPECT_EQ(320, mouse_state.x);
    EXPECT_EQ(240, mouse_state.y);
    pc::mouse_moved_to(700, 500); // the limits are the whole screen again
    mouse_read();
    EXPECT_EQ(639, mouse_state.x);
    EXPECT_EQ(479, mouse_state.y);
    call(1); // one show after the reset draws the pointer
    EXPECT_TRUE(pc::mouse_pointer().visible);
}

// Only mouse_show looks at pointer_visible first; mouse_hide passes each request on. Two hides and
// two shows therefore make three driver calls. Since the driver counts hides, the second hide is
// not without effect there.
TEST_F(Mouse, ShowCallsTheDriverOnlyWhenThePointerIsHidden) {
    TraceCapture trace;
    mouse_hide();
    mouse_hide(); // hidden already: still a call
    EXPECT_EQ(0, mouse_state.pointer_visible);
    mouse_show();
    mouse_show(); // visible already: no call
    EXPECT_EQ(1, mouse_state.pointer_visible);
    const std::vector<std::string> calls = trace.take("mouse");
    ASSERT_EQ(3u, calls.size());
    // The first seven characters hold the function number, 2 for hide and 1 for show; the rest of
    // the trace line is left open.
    EXPECT_EQ("mouse 2", calls[0].substr(0, 7));
    EXPECT_EQ("mouse 2", calls[1].substr(0, 7));
    EXPECT_EQ("mouse 1", calls[2].substr(0, 7));
}

// The driver counts shows and hides like the real ones: hidden below 0, never above.
TEST_F(Mouse, TheDriverDrawsThePointerWhenItsShowCountReachesZero) {
    EXPECT_FALSE(pc::mouse_pointer().visible); // -1 after the reset
    call(1);
    EXPECT_TRUE(pc::mouse_pointer().visible);
    call(1); // stays at 0
    // The count so far is -1, 0, 0. Because the second show was not added up, this single hide
    // gives -1 and is enough to hide the pointer. The next hide gives -2, and the two shows after
    // it give -1, still hidden, and 0, drawn.
    call(2);
    EXPECT_FALSE(pc::mouse_pointer().visible);
    call(2);
    call(1);
    EXPECT_FALSE(pc::mouse_pointer().visible); // two hides need two shows
    call(1);
    EXPECT_TRUE(pc::mouse_pointer().visible);
}

// Button 0 is bit 0 and button 1 is bit 1, so both held read 1 + 2 = 3. The cases run on one
// machine, which means that each also checks the change from the levels before it.
TEST_F(Mouse, ButtonsReadAsLevels) {
    struct Case {
        bool left, right;
        std::uint16_t buttons;
    };
    for (const Case c :
         {Case{false, false, 0}, Case{true, false, 1}, Case{false, true, 2}, Case{true, true, 3}}) {
        pc::mouse_button_changed(0, c.left);
        pc::mouse_button_changed(1, c.right);
        mouse_read();
        EXPECT_EQ(c.buttons, mouse_state.buttons);
        mouse_read(); // a held button reads down on every poll
        EXPECT_EQ(c.buttons, mouse_state.buttons);
    }
}

// The absence of a driver shows in function 0 answering AX 0 instead of FFFF. The host keeps
// feeding a button and a position here, and none of it may reach the state.
TEST_F(Mouse, WithoutADriverEveryCallChangesNothingAndTheStateReadsZero) {
    pc::install_mouse_driver(false);
    pc::mouse_button_changed(0, true);
    pc::mouse_moved_to(100, 100);
    EXPECT_EQ((Registers{0, 0, 0, 0}), call(0));
    for (std::uint16_t function = 1; function <= 8; ++function) {
        // AX still holds the function number because nothing wrote an answer over it.
        EXPECT_EQ((Registers{function, 1, 2, 3}), call(function, 1, 2, 3)) << function;
    }
    mouse_show();
    mouse_set_position(262, 22);
    mouse_read();
    EXPECT_EQ(0, mouse_state.buttons);
    EXPECT_EQ(0, mouse_state.x);
    EXPECT_EQ(0, mouse_state.y);
    EXPECT_FALSE(pc::mouse_pointer().visible);
}

// The clock moves in mouse_read alone: two reads make 2 ms, while showing and placing the pointer
// add nothing. It must also hold without a driver, or a loop that polls the mouse would stop the
// modelled time.
TEST_F(Mouse, EachStateReadingLetsOneMillisecondPass) {
    for (const bool driver : {true, false}) {
        auto& machine = testing_support::fresh_machine();
        pc::install_mouse_driver(driver);
        mouse_read();
        mouse_read();
        mouse_show();
        mouse_set_position(1, 1);
        EXPECT_EQ(2u, machine.now_ms) << driver;
    }
}

TEST_F(Mouse, TheStateIsReadAfterTheHostHasFedItsInput) {
    // The hook derives its input from the clock, which tells when it ran. In the first read the
    // clock is already at 1, giving x = 1 * 10 and the button down; in the second it is at 2,
    // giving x = 20 and the button up. A state taken before the hook would lag one step behind.
    testing_support::fresh_machine().on_poll = [](testing_support::TestHost& h) {
        pc::mouse_moved_to(static_cast<int>(h.now_ms) * 10, 100);
        pc::mouse_button_changed(0, h.now_ms % 2 == 1);
    };
    mouse_read();
    EXPECT_EQ(1, mouse_state.buttons);
    EXPECT_EQ(10, mouse_state.x);
    EXPECT_EQ(100, mouse_state.y);
    mouse_read();
    EXPECT_EQ(0, mouse_state.buttons);
    EXPECT_EQ(20, mouse_state.x);
}

// Whatever the host feeds and the program asks, the browser's limits are never left.
TEST_F(Mouse, ThePointerStaysWithinItsLimits) {
    mouse_set_y_limits(22, 250);
    mouse_set_x_limits(1, 600);
    struct Feed {
        const char* what;
        bool set; // mouse_set_position rather than a host move
        int x, y;
        std::uint16_t expected_x, expected_y;
    };
    // Each axis is confined by itself: (-5000, 90000) becomes (1, 250). The limits belong to the
    // allowed range, so a pointer on an edge such as (600, 22) stays where it is.
    const Feed feeds[] = {
        {"inside", false, 300, 100, 300, 100},
        {"top left corner of the screen", false, 0, 0, 1, 22},
        {"bottom right corner of the screen", false, 639, 479, 600, 250},
        {"far off the screen", false, -5000, 90000, 1, 250},
        {"the edges themselves", false, 600, 22, 600, 22},
        {"placed at the start of the browsing loop", true, 262, 22, 262, 22},
        {"placed outside", true, 0, 300, 1, 250},
        {"placed at negative coordinates", true, -1, -1, 1, 22},
    };
    for (const Feed& f : feeds) {
        if (f.set) {
            // Service coordinates are 16 bits wide, so rows with set must stay in that range;
            // 90000 is possible only as a host move, which takes int.
            mouse_set_position(static_cast<std::int16_t>(f.x), static_cast<std::int16_t>(f.y));
        } else {
            pc::mouse_moved_to(f.x, f.y);
        }
        mouse_read();
        EXPECT_EQ(f.expected_x, mouse_state.x) << f.what;
        EXPECT_EQ(f.expected_y, mouse_state.y) << f.what;
        // The drawn pointer is compared as well as the state, since a click must count where the
        // arrow is seen.
        EXPECT_EQ(f.expected_x, pc::mouse_pointer().x) << f.what;
        EXPECT_EQ(f.expected_y, pc::mouse_pointer().y) << f.what;
    }
}

TEST_F(Mouse, NewLimitsConfineThePointerAtOnce) {
    pc::mouse_moved_to(639, 0);
    // The pointer at 639 must come to 600 with no host move in between. The lower limit of 1 is
    // proved further down, when a move to x = 0 reads as 1.
    mouse_set_x_limits(600, 1); // reversed limits are swapped
    mouse_read();
    EXPECT_EQ(600, mouse_state.x);
    mouse_set_y_limits(22, 250);
    mouse_read();
    EXPECT_EQ(22, mouse_state.y);
    pc::mouse_moved_to(0, 479);
    mouse_read();
    EXPECT_EQ(1, mouse_state.x);
    EXPECT_EQ(250, mouse_state.y);
}

TEST_F(Mouse, PressAndReleaseInformationCountsSinceItWasLastAsked) {
    pc::mouse_moved_to(10, 20);
    pc::mouse_button_changed(0, true);
    pc::mouse_button_changed(0, true); // no change of level: not a press
    pc::mouse_moved_to(30, 40);
    pc::mouse_button_changed(0, false);
    pc::mouse_button_changed(0, true);
    pc::mouse_button_changed(1, true);
    // AX the button state, BX the count, CX and DX where the last one happened.
    EXPECT_EQ((Registers{3, 2, 30, 40}), call(5, 0));
    // Asking sets the count back to 0 but keeps the place of the last press.
    EXPECT_EQ((Registers{3, 0, 30, 40}), call(5, 0));
    EXPECT_EQ((Registers{3, 1, 30, 40}), call(5, 1));
    // Function 6 does the same for releases: the left button was released once, at (30, 40).
    EXPECT_EQ((Registers{3, 1, 30, 40}), call(6, 0));
    // A button not yet released answers count 0 and place (0, 0). AX is still 3, as both buttons
    // are down at the time of asking.
    EXPECT_EQ((Registers{3, 0, 0, 0}), call(6, 1));

    pc::mouse_button_changed(0, false);
    pc::mouse_button_changed(1, false);
    pc::mouse_button_changed(1, true);
    // Three counts are above zero at this point: one press of the right button and one release of
    // each button. Without them the zeros below would prove little.
    mouse_clear_counters();
    for (const std::uint16_t function : {5, 6}) {
        for (const std::uint16_t button : {0, 1}) {
            EXPECT_EQ(0, call(function, button).bx) << function << " " << button;
        }
    }
    mouse_read(); // the counts are not the state
    // The right button was pressed last and is still held, so bit 1 remains after the clearing.
    EXPECT_EQ(2, mouse_state.buttons);
}

TEST_F(Mouse, AnInterruptPendingWhenTheDriverIsCalledRunsFirst) {
    struct Ended {};
    // The handler leaves by an exception, which passes through mouse_call before function 1 is
    // carried out. The pointer therefore stays hidden, with its count still at -1.
    pc::signal_install([] { throw Ended{}; });
    pc::raise_interrupt();
    EXPECT_THROW(call(1), Ended);
    EXPECT_FALSE(pc::mouse_pointer().visible);
}

TEST_F(Mouse, TheGenerationFollowsWhatTheDrawnPointerShows) {
    auto generation = pc::mouse_generation();
    // Each call compares with the last number seen and then stores the new one, so an expectation
    // covers just the steps since the one before. Leaving one out would charge its change to the
    // next.
    const auto changed = [&generation] {
        const auto now = pc::mouse_generation();
        const bool different = now != generation;
        generation = now;
        return different;
    };
    pc::mouse_moved_to(5, 5);
    EXPECT_FALSE(changed()) << "a move while hidden";
    call(1);
    EXPECT_TRUE(changed()) << "shown";
    call(1);
    EXPECT_FALSE(changed()) << "shown again";
    pc::mouse_moved_to(6, 5);
    EXPECT_TRUE(changed()) << "a move while visible";
    pc::mouse_moved_to(6, 5);
    EXPECT_FALSE(changed()) << "the same place";
    // The pointer at x = 6 is pushed to 100, a visible move although the host sent none.
    mouse_set_x_limits(100, 200);
    EXPECT_TRUE(changed()) << "confined by new limits";
    pc::mouse_button_changed(0, true);
    EXPECT_FALSE(changed()) << "a button";
    call(2);
    EXPECT_TRUE(changed()) << "hidden";
}

// The arrow: tip at (0, 0), white inside a black outline, so that it shows on any
// background; nothing of it is transparent where white touches the screen.
TEST(PointerShape, AWhiteArrowOutlinedInBlack) {
    const pc::PointerShape& shape = pc::pointer_shape();
    // Bit 15 is the leftmost column, hence the shift by 15 - x. Points outside the 16x16 shape
    // count as transparent, so a white pixel on the border, which has no room for its outline,
    // fails.
    const auto screen = [&](int x, int y) {
        return x < 0 || y < 0 || x > 15 || y > 15 || ((shape.screen_mask[y] >> (15 - x)) & 1);
    };
    const auto white = [&](int x, int y) { return ((shape.cursor_mask[y] >> (15 - x)) & 1) != 0; };
    EXPECT_FALSE(screen(0, 0)) << "the tip is drawn";
    int whites = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            if (!white(x, y)) {
                continue;
            }
            ++whites;
            EXPECT_FALSE(screen(x, y)) << x << "," << y;
            // The outline is required on the four sides; diagonal neighbours are not checked.
            for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                EXPECT_FALSE(screen(x + dx, y + dy)) << "white at " << x << "," << y;
            }
        }
    }
    // A shape without white pixels would pass the loop unchecked, so a minimum is asked for.
    EXPECT_GT(whites, 20);
}

} // namespace
