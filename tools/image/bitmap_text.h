// Text in the kiosk's own 8x16 code page 437 font, drawn into pictures.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/font8x16.h"

namespace tool {

constexpr int GLYPH_WIDTH = pc::FONT_WIDTH;
constexpr int GLYPH_HEIGHT = pc::FONT_HEIGHT;

// Calls plot(x, y) for every pixel of the glyphs of text (code page 437 bytes) with
// its top-left corner at (x, y), each font pixel as a scale x scale square.
void draw_text(const std::string& text, int x, int y, int scale,
               const std::function<void(int, int)>& plot);

inline int text_width(const std::string& text, int scale) {
    return static_cast<int>(text.size()) * GLYPH_WIDTH * scale;
}

} // namespace tool
