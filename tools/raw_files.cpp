/*
 * Keeps one table of the raw picture kinds, tells a file's kind by its name or byte count, and
 * turns raw pixels into RGB. An entry's cube flag chooses between two palettes in palette_of,
 * while raw_to_rgb takes the palette and size from its caller.
 */
#include "raw_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace tool {

const std::vector<RawFormat>& raw_formats() {
    static const std::vector<RawFormat> formats = {
        {RawKind::picture, "picture", "640x400 picture in the colour cube", 640, 400, 640, 400,
         true},
        {RawKind::splash, "splash", "first.vga, the 640x400 splash picture in the colour cube", 640,
         400, 640, 400, true},
        {RawKind::map, "map", "256x256 map in the browser colours (230x230 shown)", 256, 256, 230,
         230, false},
        {RawKind::title, "title", "text1.vga, the 130x30 title strip (120x25 shown)", 130, 30, 120,
         25, false},
        {RawKind::bottom, "bottom", "text2.vga, the 640x30 bottom strip (600x23 shown)", 640, 30,
         600, 23, false},
    };
    return formats;
}

const RawFormat& raw_format(RawKind kind) {
    // The result of the search is used without a test for the end, so a kind added to RawKind
    // needs its entry in the table.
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
    std::transform(base.begin(), base.end(), base.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (base == "first.vga") {
        return RawKind::splash;
    }
    if (base == "text1.vga") {
        return RawKind::title;
    }
    if (base == "text2.vga") {
        return RawKind::bottom;
    }
    return std::nullopt;
}

std::optional<RawKind> raw_kind_by_size(std::size_t bytes) {
    switch (bytes) {
    // One byte a pixel at the stored size, not the shown one: 640 x 400 = 256000, 130 x 30 = 3900.
    // A splash has the size of a picture and comes back as picture; only its file name tells it
    // apart.
    case 256000:
        return RawKind::picture;
    case 65536:
        return RawKind::map;
    case 3900:
        return RawKind::title;
    case 19200:
        return RawKind::bottom;
    default:
        return std::nullopt;
    }
}

const Palette& palette_of(const RawFormat& format) {
    return format.cube ? cube_palette() : browser_palette();
}

RgbImage raw_to_rgb(const std::vector<std::uint8_t>& pixels, int width, int height,
                    const Palette& palette) {
    RgbImage image(width, height);
    const std::size_t last = palette.colours.size() - 1;
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
        // An index past the palette takes its last colour: with 200 colours, pixel 250 reads
        // colour 199. The palette needs at least one colour, and pixels at least width x height
        // bytes.
        const auto& colour = palette.colours[std::min<std::size_t>(pixels[i], last)];
        std::copy(colour.rgb8, colour.rgb8 + 3, image.rgb.data() + 3 * i);
    }
    return image;
}

} // namespace tool
