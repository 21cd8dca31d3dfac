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

    bool operator==(const OutputMode&) const = default;
};

struct OutputInfo {
    std::uint32_t id = 0; // the kernel's connector id
    bool connected = false;
    std::vector<OutputMode> modes;
};

struct OutputChoice {
    std::size_t output = 0;
    std::size_t mode = 0;
};

// The output to show on, in its preferred mode, else in its largest (the fastest of
// the largest); nullopt when no monitor is connected. The output with id shown (the
// one the kiosk is on) while it stays connected, so that a second monitor plugged in
// takes nothing away from the first; else the first connected one.
std::optional<OutputChoice> choose_output(const std::vector<OutputInfo>& outputs,
                                          std::optional<std::uint32_t> shown = std::nullopt);

// The display controller (CRTC) to drive the output with: the one that drives it now,
// else the first that one of its encoders can use (possible_crtcs, a bit a CRTC).
std::optional<int> choose_crtc(std::optional<int> current,
                               const std::vector<std::uint32_t>& possible, int crtc_count);

} // namespace host
