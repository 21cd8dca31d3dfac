/*
 * Draws pictures in memory for the editor's page and packs them as PNG data URLs. Each drawing
 * function takes plain input (raw map bytes, a path, text) and fetches the format and palette
 * itself; nothing is kept between calls, so their order does not matter. Map and strips go by the
 * raw format's full and shown sizes, which differ in meaning: the full width is the step from row
 * to row, the shown width is what may be seen. The panel's picture and its per-character marks
 * come from the same text by two separate passes.
 */
#include "edit/edit_renders.h"

#include "authoring/panel_text.h"
#include "authoring/strips.h"
#include "content/convert.h"
#include "content/raw_files.h"
#include "image/bitmap_text.h"
#include "image/image_io.h"
#include "image/palette.h"
#include "kiosk_format/colours.h"
#include "kiosk_format/files.h"
#include "kiosk_format/screen_layout.h"
#include "text/text_cp437.h"

namespace tool {

// Works backwards from the result: for each source pixel the geometry gives the screen pixel, and
// taking off MAP_TOP and MAP_LEFT gives the row and column in the map file. Pixels that land
// outside the shown part keep the background colour.
RgbImage map_in_kiosk_colours(const std::vector<std::uint8_t>& map_file,
                              const MapGeometry& geometry) {
    const RawFormat& format = raw_format(RawKind::map);
    const Palette& palette = palette_of(format);
    RgbImage image(geometry.source_width(), geometry.source_height());
    for (int y = 0; y < image.height; ++y) {
        const int row = geometry.screen_y(y) - MAP_TOP;
        for (int x = 0; x < image.width; ++x) {
            const int column = geometry.screen_x(x) - MAP_LEFT;
            std::uint8_t colour = BACKGROUND_COLOUR;
            if (row >= 0 && row < format.shown_height && column >= 0 &&
                column < format.shown_width) {
                // Rows in the file are format.width bytes apart, even where fewer columns are
                // shown.
                const std::size_t at =
                    static_cast<std::size_t>(row) * format.width + static_cast<std::size_t>(column);
                // A file shorter than its format gives background here instead of a read past its
                // end.
                colour = at < map_file.size() ? map_file[at] : BACKGROUND_COLOUR;
            }
            // A byte above 15 is drawn as colour 15, which keeps the index within the first
            // sixteen colours.
            const auto& shown = palette.colours[colour > 15 ? 15 : colour].rgb8;
            std::copy(shown, shown + 3, image.at(x, y));
        }
    }
    return image;
}

RgbImage photo_as_shown(const std::string& path) {
    const Converted picture = convert_picture(read_image(path), ConvertOptions{});
    const RgbImage shown = picture_as_shown(picture.bytes, 1, true);
    // Each of the 400 rows is 1.2 times as tall as wide on the screen.
    RgbImage square(shown.width, shown.width * 3 / 4);
    for (int y = 0; y < square.height; ++y) {
        // Picks the nearest row above, without blending: of 480 rows, 0 to 6 take rows 0, 0, 1, 2,
        // 3, 4 and 5 of 400, so one row in six is a repeat.
        const int from = y * shown.height / square.height;
        std::copy(shown.at(0, from), shown.at(0, from) + shown.width * 3, square.at(0, y));
    }
    return square;
}

namespace {

// The code points of UTF-8 text (a broken sequence counts one a byte).
std::vector<char32_t> code_points(const std::string& utf8) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // The lead byte's high bits give the length: 0xC3 >> 5 is 6, so two bytes. A stray
        // continuation byte fits no pattern and counts as one.
        const int length = b < 0x80 ? 1 : b >> 5 == 6 ? 2 : b >> 4 == 14 ? 3 : b >> 3 == 30 ? 4 : 1;
        // The mask drops the length bits: 0xC3 & 0x1F is 3, and with 0xA9 next, (3 << 6) | 0x29 is
        // 233. The loop below stops at the text's end when a sequence is cut short.
        char32_t c = length == 1 ? b : b & (0x7F >> length);
        for (int k = 1; k < length && i + static_cast<std::size_t>(k) < utf8.size(); ++k) {
            c = (c << 6) |
                (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0x3F);
        }
        out.push_back(c);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

} // namespace

PanelView panel_view(const std::string& utf8) {
    const PanelText panel = make_panel_text(utf8);
    PanelView view;
    const Palette& palette = browser_palette();
    view.image = RgbImage(PANEL_WRAP_COLUMNS * GLYPH_WIDTH, PANEL_ROWS * GLYPH_HEIGHT);
    const auto& background = palette.colours[BACKGROUND_COLOUR].rgb8;
    const auto& ink = palette.colours[INFO_TEXT_COLOUR].rgb8;
    // The ground is laid first, since draw_text only reports the pixels to be inked.
    for (std::size_t i = 0; i < view.image.rgb.size(); i += 3) {
        std::copy(background, background + 3, view.image.rgb.begin() + static_cast<long>(i));
    }
    std::size_t start = 0;
    for (int row = 0; row < PANEL_ROWS && start < panel.cp437.size(); ++row) {
        std::size_t end = panel.cp437.find("\r\n", start);
        // The last line may have no line end; it then runs to the end of the text, and the step of
        // two below ends the loop.
        end = end == std::string::npos ? panel.cp437.size() : end;
        draw_text(panel.cp437.substr(start, end - start), 0, row * GLYPH_HEIGHT, 1,
                  [&](int x, int y) {
                      // Clips whatever a glyph would put beyond the panel, as image.at is given
                      // the position as it is.
                      if (x >= 0 && x < view.image.width && y < view.image.height) {
                          std::copy(ink, ink + 3, view.image.at(x, y));
                      }
                  });
        start = end + 2;
    }
    for (const PanelText::Problem& p : panel.problems) {
        view.problems.push_back("line " + std::to_string(p.line) + ": " + p.what);
    }
    view.lookalikes = panel.lookalikes;
    for (const char32_t c : code_points(utf8)) {
        std::uint8_t mark = 0;
        // Line ends and tabs are layout, not glyphs, so they count as shown as written. They still
        // get a mark, which keeps marks in step with the text's code points.
        if (c != '\n' && c != '\r' && c != '\t' && !unicode_to_cp437(c)) {
            // Not in CP437 itself: the converter is asked about this one character, and no problem
            // from it means that a look-alike was found.
            mark = utf8_to_cp437(utf8_of(c)).problems.empty() ? 1 : 2;
        }
        view.marks.push_back(mark);
    }
    view.first_cut_line = panel.first_cut_line;
    return view;
}

StripView strip_view(bool bottom, const std::vector<std::string>& parts) {
    const RawKind kind = bottom ? RawKind::bottom : RawKind::title;
    const RawFormat& format = raw_format(kind);
    const DrawnStrip strip = draw_text_strip(kind, parts);
    const RgbImage whole = raw_to_rgb(strip.bytes, format.width, format.height, palette_of(format));
    StripView view{RgbImage(format.shown_width, format.shown_height), strip.problem};
    // The strip is drawn at its full width, then only the left shown_width pixels of each row are
    // kept, at three bytes a pixel.
    for (int y = 0; y < format.shown_height; ++y) {
        std::copy(whole.at(0, y), whole.at(0, y) + format.shown_width * 3, view.image.at(0, y));
    }
    return view;
}

namespace {

std::string base64(const std::vector<std::uint8_t>& bytes) {
    static const char* const DIGITS =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Three bytes make one 24-bit number, read off as four 6-bit digits. Missing bytes count
        // as zero and their digits become '=': the single byte 0x4D gives 19, 16 and two pads,
        // "TQ==".
        const std::uint32_t n = (static_cast<std::uint32_t>(bytes[i]) << 16) |
                                (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) |
                                (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += DIGITS[(n >> 18) & 63];
        out += DIGITS[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? DIGITS[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? DIGITS[n & 63] : '=';
    }
    return out;
}

} // namespace

std::string png_data_url(const RgbImage& image) {
    return "data:image/png;base64," + base64(encode_png(image, "a picture of the page"));
}

} // namespace tool
