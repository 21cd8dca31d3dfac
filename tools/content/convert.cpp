/*
 * Turns a true-colour picture into the bytes of one raw file in three steps. The picture is first
 * made into linear-light content, copied, doubled or scaled depending on its size; the content is
 * then quantized to palette indices, and these are copied row by row into a zeroed buffer of the
 * file's size. The sentence for the operator grows alongside, so its wording follows the branch
 * taken.
 */
#include "content/convert.h"

#include <algorithm>

#include "content/map_style.h"

namespace tool {

// convert_picture does not call this: it uses options.dither as given, and ConvertOptions starts
// at diffusion for every kind, so a caller wanting the kind's own default must set it.
Dither default_dither(RawKind kind) {
    const RawFormat& format = raw_format(kind);
    return format.cube ? Dither::diffusion : Dither::none;
}

Converted convert_picture(const RgbImage& picture, const ConvertOptions& options) {
    const RawFormat& format = raw_format(options.kind);
    Converted result;
    std::string size = std::to_string(picture.width) + "x" + std::to_string(picture.height);
    LinearImage content;
    int x = 0;
    int y = 0;
    const bool whole = picture.width == format.width && picture.height == format.height;
    const bool shown = picture.width == format.shown_width && picture.height == format.shown_height;
    // Plain VGA's 320x200 of a picture is already in the screen's pixels: it fills the
    // screen as the file's 640x400 does.
    const bool halved = format.pixel_aspect != 1.0 && picture.width * 2 == format.width &&
                        picture.height * 2 == format.height;
    if (whole || shown) {
        content = to_linear(picture);
        result.how = size + ", taken pixel for pixel";
    } else if (halved) {
        // Stretched directly, without place(), which would correct for the tall pixels a second
        // time.
        content = resample(picture, {0, 0, double(picture.width), double(picture.height)},
                           format.width, format.height);
        result.how = size + ", plain VGA's size, doubled";
    } else {
        const Placement p = place(picture.width, picture.height, format.shown_width,
                                  format.shown_height, options.fit, format.pixel_aspect);
        content = resample(picture, p.area, p.width, p.height);
        x = p.x;
        y = p.y;
        const std::string scaled =
            " scaled to " + std::to_string(p.width) + "x" + std::to_string(p.height);
        // Only the wording differs here; the scaling is already done.
        if (format.pixel_aspect != 1.0 && picture.width == format.shown_width &&
            picture.height == format.screen_height()) {
            result.how = size + ", the screen's shape," + scaled;
        } else {
            result.how =
                size + scaled + (format.pixel_aspect != 1.0 ? " (the screen's 4:3 shape)" : "") +
                (options.fit == Fit::crop                                         ? ", cropped"
                 : p.width < format.shown_width || p.height < format.shown_height ? ", letterboxed"
                                                                                  : "");
        }
    }
    // A dithered map keeps off the outline colours, which would pass for outlines.
    const Palette& palette = options.kind == RawKind::map && options.dither == Dither::diffusion
                                 ? map_dither_palette()
                                 : palette_of(format);
    const std::vector<std::uint8_t> pixels =
        quantize(content, palette, options.dither, options.overflow);
    result.how += options.dither == Dither::none ? ", nearest colours" : ", dithered";

    // Zeroes first: rows and columns the content does not reach, such as letterbox bars, stay
    // colour 0.
    result.bytes.assign(format.bytes(), 0);
    for (int row = 0; row < content.height; ++row) {
        // Content rows are content.width long, file rows format.width. With a 640-wide file and
        // content placed at x 20, y 10, row 0 lands at 10 * 640 + 20 = 6420.
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(row) * content.width,
                    content.width,
                    result.bytes.begin() + static_cast<std::ptrdiff_t>(row + y) * format.width + x);
    }
    return result;
}

} // namespace tool
