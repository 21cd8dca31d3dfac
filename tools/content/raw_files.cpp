/*
 * Describes the kinds of raw file in one table and turns their pixels into RGB images. The lookups
 * by kind, by name and by size search the table, while the lookup by file name compares with the
 * fixed names instead. palette_of picks the colours that a format uses, and raw_to_rgb applies a
 * palette to pixels of one byte each. picture_as_shown builds on raw_to_rgb: depending on the
 * adapter it first thins out the pixels or alters the palette.
 */
#include "content/raw_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "kiosk_format/adapters.h"
#include "kiosk_format/colours.h"
#include "kiosk_format/files.h"
#include "kiosk_format/screen_layout.h"

namespace tool {

namespace {

std::string size_text(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// A picture in the colour cube, shown whole.
RawFormat picture_format(RawKind kind, const char* name, const std::string& before,
                         const std::string& after) {
    // The pixel's shape comes from spreading 640x400 pixels over a 4:3 screen: (3 / 400) / (4 /
    // 640) = 0.0075 / 0.00625 = 1.2. The constants 3.0 and 4.0 keep the divisions from being done
    // in integers.
    return {.kind = kind,
            .name = name,
            .description = before + size_text(PICTURE_WIDTH, PICTURE_ROWS) + after,
            .width = PICTURE_WIDTH,
            .height = PICTURE_ROWS,
            .shown_width = PICTURE_WIDTH,
            .shown_height = PICTURE_ROWS,
            .cube = true,
            .pixel_aspect = (3.0 / PICTURE_ROWS) / (4.0 / PICTURE_WIDTH)};
}

// A bitmap in the browser colours, of which the browser shows the top left part.
RawFormat browser_format(RawKind kind, const char* name, const std::string& before,
                         const std::string& after, const BrowserBitmap& bitmap) {
    return {.kind = kind,
            .name = name,
            .description = before + size_text(bitmap.file_width, bitmap.file_rows) + after + " (" +
                           size_text(bitmap.columns, bitmap.rows) + " shown)",
            .width = bitmap.file_width,
            .height = bitmap.file_rows,
            .shown_width = bitmap.columns,
            .shown_height = bitmap.rows,
            .cube = false,
            .pixel_aspect = 1.0};
}

} // namespace

const std::vector<RawFormat>& raw_formats() {
    // Built on the first call and kept until the program ends, so references to its entries stay
    // valid. The order counts: picture must stay before splash, because raw_kind_by_size takes the
    // first entry of a matching size.
    static const std::vector<RawFormat> formats = {
        picture_format(RawKind::picture, "picture", "", " picture in the colour cube"),
        picture_format(RawKind::splash, "splash", std::string(SPLASH_FILE) + ", the ",
                       " splash picture in the colour cube"),
        browser_format(RawKind::map, "map", "", " map in the browser colours", MAP_BITMAP),
        browser_format(RawKind::title, "title", std::string(TITLE_STRIP_FILE) + ", the ",
                       " title strip", TITLE_STRIP),
        browser_format(RawKind::bottom, "bottom", std::string(BOTTOM_STRIP_FILE) + ", the ",
                       " bottom strip", BOTTOM_STRIP),
    };
    return formats;
}

const RawFormat& raw_format(RawKind kind) {
    // The result is used without a test for the end, so every RawKind needs an entry in
    // raw_formats; a new kind must be added there too.
    return *std::find_if(raw_formats().begin(), raw_formats().end(),
                         [kind](const RawFormat& f) { return f.kind == kind; });
}

std::optional<RawKind> raw_kind_by_name(const std::string& name) {
    for (const RawFormat& f : raw_formats()) {
        if (name == f.name) {
            return f.kind;
        }
    }
    return std::nullopt;
}

std::optional<RawKind> raw_kind_by_file_name(const std::string& path) {
    std::string base = std::filesystem::path(path).filename().string();
    // Only the file's own name is lowered, so the fixed names must be in lower case to match. The
    // lambda takes an unsigned char because tolower is undefined for negative values other than
    // EOF.
    std::transform(base.begin(), base.end(), base.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (base == SPLASH_FILE) {
        return RawKind::splash;
    }
    if (base == TITLE_STRIP_FILE) {
        return RawKind::title;
    }
    if (base == BOTTOM_STRIP_FILE) {
        return RawKind::bottom;
    }
    return std::nullopt;
}

std::optional<RawKind> raw_kind_by_size(std::size_t bytes) {
    // The splash has a picture's size: a file of that size is taken for a picture,
    // the kind listed first.
    const auto format = std::find_if(raw_formats().begin(), raw_formats().end(),
                                     [bytes](const RawFormat& f) { return f.bytes() == bytes; });
    if (format == raw_formats().end()) {
        return std::nullopt;
    }
    return format->kind;
}

const Palette& palette_of(const RawFormat& format) {
    return format.cube ? cube_palette() : browser_palette();
}

RgbImage raw_to_rgb(const std::vector<std::uint8_t>& pixels, int width, int height,
                    const Palette& palette) {
    // pixels must hold at least width * height bytes, and the palette at least one colour, or
    // size() - 1 below wraps.
    RgbImage image(width, height);
    const std::size_t last = palette.colours.size() - 1;
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
        // With 16 colours last is 15, so a byte of 200 takes colour 15; with 256 colours no byte
        // is changed.
        const auto& colour = palette.colours[std::min<std::size_t>(pixels[i], last)];
        std::copy(colour.rgb8, colour.rgb8 + 3, image.rgb.data() + 3 * i);
    }
    return image;
}

RgbImage picture_as_shown(const std::vector<std::uint8_t>& pixels, int adapter,
                          bool after_browser) {
    constexpr int WIDTH = PICTURE_WIDTH, HEIGHT = PICTURE_ROWS;
    if (adapter != ADAPTER_PARADISE && adapter != ADAPTER_ATI) {
        // Keeps the top left pixel of each 2x2 block: row 1, column 2 of the result comes from row
        // 2, column 4, which is byte 2 * 640 + 4 = 1284. after_browser makes no difference on this
        // path.
        std::vector<std::uint8_t> halved;
        halved.reserve(WIDTH / 2 * HEIGHT / 2);
        for (int row = 0; row < HEIGHT; row += 2) {
            for (int column = 0; column < WIDTH; column += 2) {
                halved.push_back(pixels[static_cast<std::size_t>(row) * WIDTH + column]);
            }
        }
        return raw_to_rgb(halved, WIDTH / 2, HEIGHT / 2, cube_palette());
    }
    if (!after_browser) {
        return raw_to_rgb(pixels, WIDTH, HEIGHT, cube_palette());
    }
    // A copy, so that blackening the entry leaves the shared cube palette as it is for other
    // calls.
    Palette dac = cube_palette();
    // The browser's mode set makes this entry black; nothing loads it again.
    std::fill_n(dac.colours[BLACKED_OUT_CUBE_COLOUR].rgb8, 3, std::uint8_t{0});
    return raw_to_rgb(pixels, WIDTH, HEIGHT, dac);
}

} // namespace tool
