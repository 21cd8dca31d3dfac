// The headerless raw files that the kiosk reads: rows top first, one byte a pixel,
// nothing else. What the bytes mean and how large each file is depends on its kind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "image/palette.h"
#include "image/rgb_image.h"
#include "kiosk_format/files.h"

namespace tool {

enum class RawKind { picture, splash, map, title, bottom };

struct RawFormat {
    RawKind kind;
    const char* name; // the kind's name on the command line
    std::string description;
    int width, height;             // of the file
    int shown_width, shown_height; // the top-left part that the kiosk shows
    bool cube;                     // 2-3-3 colour cube, else the 16 browser colours
    // How many times as tall as wide the screen shows a pixel: 1.2 for the pictures,
    // whose 640x400 (or halved, 320x200) fill the 4:3 screen; 1 for the browser's
    // 640x480.
    double pixel_aspect;
    std::size_t bytes() const { return raw_file_bytes(height, width); }
    // The shown part's height in square pixels: its shape on the screen.
    int screen_height() const { return static_cast<int>(shown_height * pixel_aspect + 0.5); }
};

const std::vector<RawFormat>& raw_formats();
const RawFormat& raw_format(RawKind kind);
std::optional<RawKind> raw_kind_by_name(const std::string& name);

// The kind a file of the kiosk has by its fixed name (FIXED_FILES, compared without
// regard to case), else nothing.
std::optional<RawKind> raw_kind_by_file_name(const std::string& path);

// The kind that a file of this many bytes is, when only one kind has that size.
std::optional<RawKind> raw_kind_by_size(std::size_t bytes);

const Palette& palette_of(const RawFormat& format);

// Pixels of a raw file as the monitor shows them. In the browser colours a byte
// above 15 shows as colour 15, as the kiosk draws it.
RgbImage raw_to_rgb(const std::vector<std::uint8_t>& pixels, int width, int height,
                    const Palette& palette);

// A picture (PICTURE_WIDTH x PICTURE_ROWS) as the kiosk's adapter (0 VGA, 1 Paradise,
// 2 ATI) shows it. Plain VGA halves it to 320 x 200, rows and columns 0, 2 ... 638, in
// the whole colour cube. Paradise and ATI show it whole with the DAC as they find it:
// once the browser has been shown, entry 16 is black.
RgbImage picture_as_shown(const std::vector<std::uint8_t>& pixels, int adapter, bool after_browser);

} // namespace tool
