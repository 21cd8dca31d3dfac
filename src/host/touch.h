// A touch screen as the PC's mouse: one finger at a time is the left button, down
// where it lands, up where it lifts; the other fingers are left alone meanwhile.
#pragma once

#include <cstdint>
#include <optional>

#include "host/input_queue.h"

namespace host {

enum class TouchPhase { down, move, up }; // up also when the touch is cancelled

class OneFinger {
  public:
    // A finger (by the host's id for it) at (x, y) on the display area.
    void touch(TouchPhase phase, std::int64_t finger, double x, double y, InputQueue& queue);

  private:
    std::optional<std::int64_t> finger_; // the finger that holds the left button down
};

} // namespace host
