// What the monitor shows: the adapter's output at the mode's own resolution, one
// pixel a dot, with the mouse pointer drawn over it while it is visible.
#pragma once

#include <cstdint>
#include <vector>

namespace host {

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // width x height pixels, 3 bytes each, top row first
};

void render_frame(Frame& frame);

// A 6-bit DAC component as the 8-bit value the monitor shows.
constexpr std::uint8_t dac_to_8bit(std::uint8_t v) {
    return static_cast<std::uint8_t>((v << 2) | (v >> 4));
}

} // namespace host
