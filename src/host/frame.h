// What the monitor shows: the adapter's output at the mode's own resolution, one
// pixel a dot, with the mouse pointer drawn over it while it is visible.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/adapter.h"
#include "platform/mouse_driver.h"

namespace host {

// What a frame's pixels were made from, so that the next rendering into it redoes
// only the rows whose source has changed.
struct FrameSource {
    bool valid = false;
    std::uint8_t mode = 0;
    std::array<std::uint8_t, 768> dac{};
    std::vector<std::uint8_t> memory; // as the adapter's, where a row is shown from it
    std::array<pc::TextCell, pc::TEXT_COLUMNS * pc::TEXT_ROWS> text{};
    pc::PointerView pointer;
};

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // width x height pixels, 3 bytes each, top row first
    // The last render_frame drew rows first_changed to end_changed - 1 anew; the
    // others it left as they were.
    int first_changed = 0;
    int end_changed = 0;
    FrameSource source;
};

// Brings the frame up to what the monitor shows now.
void render_frame(Frame& frame);

} // namespace host
