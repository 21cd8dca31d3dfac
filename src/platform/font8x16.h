// The adapter's 8x16 character set: 256 glyphs in code page 437 order, 16 bytes a
// glyph, top row first, bit 7 the leftmost pixel.
#pragma once

#include <cstdint>

namespace pc {

constexpr int FONT_WIDTH = 8;
constexpr int FONT_HEIGHT = 16;

extern const std::uint8_t FONT_8X16[256 * 16];

} // namespace pc
