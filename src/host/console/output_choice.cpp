/*
 * Two separate choices, each a pure function of its arguments: an output with one of its modes, as
 * indexes into the caller's lists, and a CRTC to drive it. Each gives nullopt when nothing fits.
 */
#include "host/console/output_choice.h"

#include <tuple>

namespace host {

namespace {

// A connected output that lists no mode is passed over, so best_mode() always has an index 0 to
// return.
bool usable(const OutputInfo& output) {
    return output.connected && !output.modes.empty();
}

std::size_t best_mode(const std::vector<OutputMode>& modes) {
    auto size_of = [&](std::size_t i) {
        // Compared left to right: 1920x1080 at 60 Hz (2073600 pixels) beats 1280x720 at 120 Hz
        // (921600), unless only the smaller is preferred.
        return std::tuple(modes[i].preferred, modes[i].width * modes[i].height,
                          modes[i].refresh_hz);
    };
    std::size_t best = 0;
    for (std::size_t i = 1; i < modes.size(); ++i) {
        if (size_of(i) > size_of(best)) {
            best = i;
        }
    }
    return best;
}

} // namespace

std::optional<OutputChoice> choose_output(const std::vector<OutputInfo>& outputs,
                                          std::optional<std::uint32_t> shown) {
    std::optional<std::size_t> chosen;
    for (std::size_t output = 0; output < outputs.size(); ++output) {
        if (!usable(outputs[output])) {
            continue;
        }
        // With shown empty no id equals it, and the first usable output stays.
        if (!chosen || outputs[output].id == shown) {
            chosen = output;
        }
    }
    if (!chosen) {
        return std::nullopt;
    }
    return OutputChoice{*chosen, best_mode(outputs[*chosen].modes)};
}

std::optional<int> choose_crtc(std::optional<int> current,
                               const std::vector<std::uint32_t>& possible, int crtc_count) {
    if (current && *current >= 0 && *current < crtc_count) {
        return current;
    }
    for (const std::uint32_t crtcs : possible) {
        // The mask has 32 bits, and shifting 1u by 32 would be undefined. A mask of 6 gives CRTC
        // 1.
        for (int crtc = 0; crtc < crtc_count && crtc < 32; ++crtc) {
            if ((crtcs & (1u << crtc)) != 0) {
                return crtc;
            }
        }
    }
    return std::nullopt;
}

} // namespace host
