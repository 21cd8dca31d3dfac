// What the visitor's mouse, touch screen and keyboard did, held until the modelled PC
// may see it. The program reads the buttons as a level, a few polls apart (key test,
// clock, mouse), so a press and its release that come together would never be seen:
// a button keeps each state for a while, and for a few polls, before the next change.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <variant>
#include <vector>

#include "host/view.h"

namespace host {

// A point on the host's display area (window, page, monitor), in its own units from
// its top left.
struct PointerInput {
    double x = 0;
    double y = 0;
};
// A relative mouse's motion, in the display area's units.
struct PointerMotion {
    double dx = 0;
    double dy = 0;
};
struct ButtonInput {
    int button = 0; // 0 left, 1 right
    bool down = false;
};
struct KeyInput {
    std::uint8_t ascii = 0;
    std::uint8_t scan = 0;
};
struct InterruptInput {};

using HostInput = std::variant<PointerInput, PointerMotion, ButtonInput, KeyInput, InterruptInput>;

// A button pressed or a key: a visitor's hand, not a pointer's drift.
bool is_press(const HostInput& input);

// A button keeps its state at least this long and this many polls; a hand never
// clicks that fast, and no polling loop of the program takes more polls a round.
constexpr double BUTTON_HOLD_MS = 25;
constexpr std::uint64_t BUTTON_HOLD_POLLS = 4;

class InputQueue {
  public:
    // Like a real mouse, a host reports motion only: a point where the pointer already
    // was leaves it where the program may since have put it.
    void push(const HostInput& input);
    bool empty() const { return waiting_.empty(); }
    bool holds_press() const;

    // The inputs that the PC may see now, in order, up to a button change that must
    // wait for its turn; it and everything after it stay queued.
    std::vector<HostInput> take(double now_ms, std::uint64_t polls);

    // When a button change waits at the front: the time from which the next take
    // may hand it on, provided enough polls have come by then.
    std::optional<double> button_free_ms() const;

  private:
    std::deque<HostInput> waiting_;
    std::optional<PointerInput> last_point_;
    std::optional<double> button_changed_ms_;
    std::uint64_t button_changed_poll_ = 0;
};

// Hands inputs to the modelled PC: points through the view onto the screen_width x
// screen_height mode shown in it, a relative mouse's motion from where the driver
// has the pointer, as a mouse driver moves it.
class PcInput {
  public:
    void apply(const HostInput& input, const ViewRect& view, int screen_width, int screen_height);

  private:
    // Where a relative mouse has the pointer, in the display area's units: finer than
    // a screen pixel, so that slow motion is not lost.
    double x_ = 0;
    double y_ = 0;
    std::optional<ScreenPoint> placed_; // the pixel the last motion put the pointer on
};

} // namespace host
