/*
 * Decides whether a map image is flattened to its nearest browser colours or dithered, and reports
 * which of its colours a flat map alters. A style that was asked for is obeyed without looking at
 * the image; otherwise one pass over the pixels counts distinct colours and gentle steps between
 * neighbours, and both must be high for dithering. The palette for dithering leaves out the two
 * outline colours, while the report on flat maps compares with the full browser palette.
 */
#include "content/map_style.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "kiosk_format/colours.h"

namespace tool {

namespace {

// Photographs have more colours than this, and more neighbouring pixels that differ
// a little (by at most GRADUAL_STEP of 255 in each channel, but not alike): a drawn
// map, even anti-aliased, is mostly flat areas and sharp edges.
constexpr std::size_t PHOTO_COLOURS = 1024;
constexpr int GRADUAL_STEP = 24;
constexpr double PHOTO_GRADUAL = 0.3;

// Inserts from the right, so positions still to come do not shift: 1234567 becomes 1234,567 and
// then 1,234,567. Up to three digits stay as they are.
std::string thousands(std::size_t n) {
    std::string digits = std::to_string(n);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) {
        digits.insert(static_cast<std::size_t>(i), ",");
    }
    return digits;
}

} // namespace

std::optional<MapStyle> map_style_by_name(const std::string& name) {
    if (name == "flat") {
        return MapStyle::flat;
    }
    if (name == "dithered") {
        return MapStyle::dithered;
    }
    // "automatic" ends here too, although map_style_name produces it.
    return std::nullopt;
}

const char* map_style_name(MapStyle style) {
    return style == MapStyle::flat       ? "flat"
           : style == MapStyle::dithered ? "dithered"
                                         : "automatic";
}

MapStyleChoice choose_map_style(const RgbImage& image, MapStyle style) {
    if (style == MapStyle::flat) {
        return {Dither::none, "flat, as asked: each colour its nearest browser colour", false};
    }
    if (style == MapStyle::dithered) {
        return {Dither::diffusion,
                "dithered in the browser colours (less the outline colours 4 and 14), as asked",
                false};
    }
    // One flag for each possible 24-bit colour, about 2 MiB as vector<bool> packs them, whatever
    // the image's size.
    std::vector<bool> seen(std::size_t{1} << 24);
    std::size_t colours = 0, gradual = 0, pairs = 0;
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* row = image.at(0, y);
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
            const std::size_t colour = std::size_t{p[0]} << 16 | std::size_t{p[1]} << 8 | p[2];
            if (!seen[colour]) {
                seen[colour] = true;
                ++colours;
            }
            // Pairs are a pixel and its left neighbour, so a row of 640 gives 639.
            if (x > 0) {
                ++pairs;
                int step = 0;
                for (int c = 0; c < 3; ++c) {
                    step = std::max(step, std::abs(p[c] - p[c - 3]));
                }
                // The largest channel difference decides: (10, 20, 30) beside (20, 20, 54) is a
                // step of 24 and counts, 25 would be an edge, and 0 is a flat area.
                gradual += step > 0 && step <= GRADUAL_STEP;
            }
        }
    }
    // An image one pixel wide has no pairs; its share is 0, which makes it flat.
    const double share = pairs > 0 ? static_cast<double>(gradual) / static_cast<double>(pairs) : 0;
    const std::string counts = thousands(colours) + (colours == 1 ? " colour, " : " colours, ") +
                               std::to_string(static_cast<int>(std::lround(share * 100))) +
                               " % of neighbouring pixels in gradients";
    if (colours > PHOTO_COLOURS && share > PHOTO_GRADUAL) {
        return {Dither::diffusion,
                "dithered in the browser colours (less the outline colours 4 and 14): the map "
                "image looks like a photograph (" +
                    counts + ")",
                true};
    }
    // Many colours without enough gradients stay flat but are worth a note: 5,000 colours at 25 %,
    // for instance.
    return {Dither::none,
            "flat, each colour its nearest browser colour: the map image looks drawn (" + counts +
                ")",
            colours > PHOTO_COLOURS};
}

std::vector<MapColourChange> flat_map_colour_changes(const RgbImage& image, std::size_t most) {
    std::unordered_map<std::uint32_t, std::size_t> counts;
    const std::size_t pixels = static_cast<std::size_t>(image.width) * image.height;
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* p = &image.rgb[3 * i];
        ++counts[std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2]];
    }
    std::vector<std::pair<std::uint32_t, std::size_t>> used(counts.begin(), counts.end());
    // Most used first; among equals by colour, so that the lines come in one order.
    std::sort(used.begin(), used.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    const Palette& browser = browser_palette();
    std::vector<MapColourChange> changes;
    for (const auto& [colour, count] : used) {
        // The order by use lets the first colour below 1 % end the search. Of 64000 pixels, 640
        // are enough and 639 are not.
        if (changes.size() == most || count * 100 < pixels) {
            break;
        }
        // Adding half the pixels rounds to nearest: 960 of 64000, 1.5 %, gives 2.
        MapColourChange change{{static_cast<std::uint8_t>(colour >> 16),
                                static_cast<std::uint8_t>(colour >> 8),
                                static_cast<std::uint8_t>(colour)},
                               static_cast<int>((count * 100 + pixels / 2) / pixels),
                               0};
        const float linear[3] = {srgb_to_linear(change.rgb[0]), srgb_to_linear(change.rgb[1]),
                                 srgb_to_linear(change.rgb[2])};
        change.browser_colour = nearest_colour_linear(browser, linear);
        // Colours the browser has exactly are skipped and do not use up `most`.
        if (!std::equal(change.rgb, change.rgb + 3, browser.colours[change.browser_colour].rgb8)) {
            changes.push_back(change);
        }
    }
    return changes;
}

std::string describe(const MapColourChange& change) {
    auto triple = [](const std::uint8_t* rgb) {
        return "(" + std::to_string(rgb[0]) + ", " + std::to_string(rgb[1]) + ", " +
               std::to_string(rgb[2]) + ")";
    };
    return "colour " + triple(change.rgb) + ", " + std::to_string(change.percent) +
           " % of the map image, became browser colour " + std::to_string(change.browser_colour) +
           ", " + triple(browser_palette().colours[change.browser_colour].rgb8);
}

const Palette& map_dither_palette() {
    // Built once, from a copy, so browser_palette() itself keeps both colours. The reference
    // returned stays valid between calls.
    static const Palette palette = [] {
        Palette p = browser_palette();
        p.left_out.set(OUTLINE_COLOUR).set(HIGHLIGHT_COLOUR);
        return p;
    }();
    return palette;
}

} // namespace tool
