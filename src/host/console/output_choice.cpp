#include "host/console/output_choice.h"

#include <tuple>

namespace host {

std::optional<OutputChoice> choose_output(const std::vector<OutputInfo>& outputs) {
    for (std::size_t output = 0; output < outputs.size(); ++output) {
        const std::vector<OutputMode>& modes = outputs[output].modes;
        if (!outputs[output].connected || modes.empty()) {
            continue;
        }
        auto size_of = [&](std::size_t i) {
            return std::tuple(modes[i].preferred, modes[i].width * modes[i].height,
                              modes[i].refresh_hz);
        };
        std::size_t best = 0;
        for (std::size_t i = 1; i < modes.size(); ++i) {
            if (size_of(i) > size_of(best)) {
                best = i;
            }
        }
        return OutputChoice{output, best};
    }
    return std::nullopt;
}

std::optional<int> choose_crtc(std::optional<int> current,
                               const std::vector<std::uint32_t>& possible, int crtc_count) {
    if (current && *current >= 0 && *current < crtc_count) {
        return current;
    }
    for (const std::uint32_t crtcs : possible) {
        for (int crtc = 0; crtc < crtc_count && crtc < 32; ++crtc) {
            if ((crtcs & (1u << crtc)) != 0) {
                return crtc;
            }
        }
    }
    return std::nullopt;
}

} // namespace host
