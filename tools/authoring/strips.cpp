/*
 * Draws shadowed text on a plain background, as palette indices in a raw strip or as RGB pixels in
 * a splash. Both functions fill the background, measure the text to place it, and hand draw_text a
 * plot function that writes one pixel and drops what falls outside the picture. A strip refuses
 * text that does not fit and says so in problem; the splash shrinks its lines instead and reports
 * nothing.
 */
#include "authoring/strips.h"

#include <algorithm>

#include "image/bitmap_text.h"
#include "image/palette.h"
#include "kiosk_format/colours.h"
#include "kiosk_format/screen_layout.h"
#include "text/text_cp437.h"

namespace tool {

namespace {

// The browser's colour roles: the screen's background, and its labels with shadows.
constexpr auto BACKGROUND = static_cast<std::uint8_t>(BACKGROUND_COLOUR);
constexpr auto SHADOW = static_cast<std::uint8_t>(SHADOW_COLOUR);
constexpr auto LABEL = static_cast<std::uint8_t>(LABEL_COLOUR);

} // namespace

DrawnStrip draw_text_strip(RawKind kind, const std::vector<std::string>& parts) {
    const RawFormat& f = raw_format(kind);
    DrawnStrip strip;
    strip.bytes.assign(f.bytes(), BACKGROUND);
    auto plot = [&](std::uint8_t colour) {
        return [&strip, &f, colour](int x, int y) {
            // Rows lie f.width bytes apart, but only the shown part is drawn on; the rest of the
            // file keeps the background.
            if (x >= 0 && y >= 0 && x < f.shown_width && y < f.shown_height) {
                strip.bytes[static_cast<std::size_t>(y) * f.width + x] = colour;
            }
        };
    };
    struct Span {
        int from, to; // columns, the last one excluded
    };
    std::vector<Span> spans;
    if (parts.size() == 2 && kind == RawKind::bottom) {
        // The separator's own column belongs to neither span, so no text is centred across it.
        spans = {{0, DIVIDER_STRIP_COLUMN}, {DIVIDER_STRIP_COLUMN + 1, f.shown_width}};
    } else if (parts.size() == 1) {
        spans = {{0, f.shown_width}};
    } else {
        strip.problem = kind == RawKind::bottom ? "the bottom strip takes one text or two"
                                                : "the title strip takes one text";
        return strip;
    }
    const int y = (f.shown_height - GLYPH_HEIGHT) / 2;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Span s = spans[i];
        // A span of 320 columns leaves 319 beside the shadow's, so 39 characters of 8 columns fit.
        const int room = (s.to - s.from - 1) / GLYPH_WIDTH; // one column for the shadow
        // Code page 437 has one byte a character, so size() counts characters. A second text can
        // fail after the first is drawn: bytes are a finished strip only when problem is empty.
        if (static_cast<int>(parts[i].size()) > room) {
            strip.problem = "the text " + cp437_in_quotes(parts[i]) + " is " +
                            std::to_string(parts[i].size()) + " characters; " +
                            std::to_string(room) + " fit there";
            return strip;
        }
        const int x = s.from + (s.to - s.from - 1 - text_width(parts[i], 1)) / 2;
        // The shadow goes first, so that the label covers it where they overlap.
        draw_text(parts[i], x + 1, y + 1, 1, plot(SHADOW));
        draw_text(parts[i], x, y, 1, plot(LABEL));
    }
    return strip;
}

RgbImage draw_text_splash(const std::vector<std::string>& lines) {
    const Palette& browser = browser_palette();
    RgbImage image(640, 400);
    for (int i = 0; i < image.width * image.height; ++i) {
        std::copy_n(browser.colours[BACKGROUND].rgb8, 3, image.rgb.begin() + 3 * i);
    }
    auto plot = [&image, &browser](std::uint8_t colour) {
        return [&image, &browser, colour](int x, int y) {
            if (x >= 0 && y >= 0 && x < image.width && y < image.height) {
                std::copy_n(browser.colours[colour].rgb8, 3, image.at(x, y));
            }
        };
    };
    struct Line {
        // Refers to the caller's string, which outlives laid.
        const std::string& text;
        int scale;
    };
    std::vector<Line> laid;
    int height = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        int scale = i == 0 ? 5 : 2;
        // A first line of 20 characters is 800 pixels wide at scale 5 and 640 at 4, both over 624,
        // so it is drawn at 3. A line too wide even at scale 1 is cut at the edges by plot.
        while (scale > 1 && text_width(lines[i], scale) > image.width - 16) {
            --scale;
        }
        laid.push_back({lines[i], scale});
        // A line takes 88 rows at scale 5 and 40 at scale 2. The 8 rows after the last line count
        // too, so the block sits 4 rows above the exact middle.
        height += GLYPH_HEIGHT * scale + 8;
    }
    int y = (image.height - height) / 2;
    for (const Line& l : laid) {
        const int x = (image.width - text_width(l.text, l.scale)) / 2;
        // The shadow is offset by scale, one dot of the enlarged font, to keep its proportion to
        // the letters.
        draw_text(l.text, x + l.scale, y + l.scale, l.scale, plot(SHADOW));
        draw_text(l.text, x, y, l.scale, plot(LABEL));
        y += GLYPH_HEIGHT * l.scale + 8;
    }
    return image;
}

} // namespace tool
