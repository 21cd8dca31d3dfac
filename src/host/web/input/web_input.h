// What the page's mouse, touch screen and keyboard did, held until the modelled PC
// may see it. The program reads the buttons as a level, a few polls apart (key test,
// clock, mouse), so a press and its release that come together would never be seen:
// a button keeps each state for a while, and for a few polls, before the next change.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace host {

// A point on the page, in CSS pixels from its top left.
struct PagePointer {
    double x = 0;
    double y = 0;
};
struct PageButton {
    int button = 0; // 0 left, 1 right
    bool down = false;
};
struct PageKey {
    std::uint8_t ascii = 0;
    std::uint8_t scan = 0;
};
struct PageInterrupt {};

using PageInput = std::variant<PagePointer, PageButton, PageKey, PageInterrupt>;

// A button keeps its state at least this long and this many polls; a hand never
// clicks that fast, and no polling loop of the program takes more polls a round.
constexpr double BUTTON_HOLD_MS = 25;
constexpr std::uint64_t BUTTON_HOLD_POLLS = 4;

class InputQueue {
  public:
    void push(const PageInput& input) { waiting_.push_back(input); }
    bool empty() const { return waiting_.empty(); }

    // The inputs that the PC may see now, in order, up to a button change that must
    // wait for its turn; it and everything after it stay queued.
    std::vector<PageInput> take(double now_ms, std::uint64_t polls);

  private:
    std::deque<PageInput> waiting_;
    std::optional<double> button_changed_ms_;
    std::uint64_t button_changed_poll_ = 0;
};

// The keys of a DOM keyboard event as the PC's keyboard delivered them: the codes to
// queue (an extended key gives 0 and its scan code), nothing for keys the PC had no
// code for. Ctrl-C is the interrupt instead, see is_ctrl_c.
std::vector<PageKey> pc_keys_of(std::string_view dom_key, bool ctrl, bool alt, bool meta);
bool is_ctrl_c(std::string_view dom_key, bool ctrl);

} // namespace host
