// Which of the display's outputs and modes the console host takes: plain facts about
// what the kernel offers, so that the choice can be checked without a display.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace host {

struct OutputMode {
    int width = 0;
    int height = 0;
    int refresh_hz = 0;
    bool preferred = false; // the monitor's own choice (its native resolution)
};

struct OutputInfo {
    bool connected = false;
    std::vector<OutputMode> modes;
};

struct OutputChoice {
    std::size_t output = 0;
    std::size_t mode = 0;
};

// The first connected output with a mode, in its preferred mode, else in its largest
// (the fastest of the largest); nullopt when no monitor is connected.
std::optional<OutputChoice> choose_output(const std::vector<OutputInfo>& outputs);

// The display controller (CRTC) to drive the output with: the one that drives it now,
// else the first that one of its encoders can use (possible_crtcs, a bit a CRTC).
std::optional<int> choose_crtc(std::optional<int> current,
                               const std::vector<std::uint32_t>& possible, int crtc_count);

} // namespace host
