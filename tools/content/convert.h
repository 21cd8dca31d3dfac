// Turning a true-colour picture into one of the kiosk's raw files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/raw_files.h"
#include "image/dither.h"
#include "image/resample.h"
#include "image/rgb_image.h"

namespace tool {

struct ConvertOptions {
    RawKind kind = RawKind::picture;
    Dither dither = Dither::diffusion;
    Fit fit = Fit::letterbox;
    Overflow overflow = Overflow::closest;
};

// The dithering a kind gets unless told otherwise: pictures are dithered, the map
// and the strips are not, so that their lines stay clean.
Dither default_dither(RawKind kind);

struct Converted {
    std::vector<std::uint8_t> bytes; // the whole file, exactly its kind's size
    std::string how;                 // what was done, for the operator
};

// A picture of the file's full size or of the part the kiosk shows is taken pixel
// for pixel (at the top left); any other size is scaled into the shown part so that
// it keeps its shape on the screen (a picture's pixels are shown 1.2 times as tall as
// wide: 640x480 becomes 640x400; 320x200, plain VGA's size, is doubled). Whatever
// the picture does not cover is colour 0.
Converted convert_picture(const RgbImage& picture, const ConvertOptions& options);

} // namespace tool
