/*
 * Draws text by testing each glyph bitmap bit and calling plot for the set bits only, so the
 * background between strokes is left untouched.
 */
#include "image/bitmap_text.h"

#include "platform/font8x16.h"

namespace tool {

void draw_text(const std::string& text, int x, int y, int scale,
               const std::function<void(int, int)>& plot) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The cast comes first because char may be signed: a byte such as 0xE9 must index glyph
        // 233, not a negative offset.
        const std::uint8_t* glyph =
            &pc::FONT_8X16[static_cast<std::uint8_t>(text[i]) * GLYPH_HEIGHT];
        const int left = x + static_cast<int>(i) * GLYPH_WIDTH * scale;
        for (int row = 0; row < GLYPH_HEIGHT; ++row) {
            for (int column = 0; column < GLYPH_WIDTH; ++column) {
                // Bit 7 is the leftmost pixel, hence the mask moves right as column grows.
                if ((glyph[row] & (0x80 >> column)) == 0) {
                    continue;
                }
                for (int dy = 0; dy < scale; ++dy) {
                    for (int dx = 0; dx < scale; ++dx) {
                        plot(left + column * scale + dx, y + row * scale + dy);
                    }
                }
            }
        }
    }
}

} // namespace tool
