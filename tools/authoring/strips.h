// The title strip, the bottom strip and the splash drawn from text in the kiosk's own
// 8x16 font and the browser's colours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/raw_files.h"
#include "image/rgb_image.h"

namespace tool {

struct DrawnStrip {
    std::vector<std::uint8_t> bytes; // the raw file
    std::string problem;             // what does not fit, or empty
};

// Lines of code page 437 text centred on the shown part of a strip, in the label
// colour with a shadow, on the background colour. The bottom strip takes one text,
// or two that stand left and right of the separator line that the kiosk draws over
// it (DIVIDER_X).
DrawnStrip draw_text_strip(RawKind kind, const std::vector<std::string>& parts);

// A splash of lines of text, the first one large, centred on the background colour.
RgbImage draw_text_splash(const std::vector<std::string>& lines);

} // namespace tool
