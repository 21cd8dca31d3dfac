// The convert and export commands.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "arguments.h"
#include "atomic_file.h"
#include "commands.h"
#include "convert.h"
#include "image_io.h"
#include "tool_error.h"

namespace tool {

namespace {

// An explicit --kind beats the output's file name, and a name that gives no kind falls back to
// picture. A wrong --kind is an error, so that a typing mistake does not quietly convert to
// another format.
RawKind kind_for(const Arguments& a, const std::string& output) {
    if (const auto name = a.value("--kind")) {
        if (const auto kind = raw_kind_by_name(*name)) {
            return *kind;
        }
        throw ToolError("unknown kind '" + *name + "' (picture, splash, map, title, bottom)");
    }
    return raw_kind_by_file_name(output).value_or(RawKind::picture);
}

// The extra %c catches trailing characters: "640x400" fills two fields and passes, "640x400x"
// fills three and is refused.
void parse_size(const std::string& text, int& width, int& height) {
    char tail = 0;
    if (std::sscanf(text.c_str(), "%dx%d%c", &width, &height, &tail) != 2 || width <= 0 ||
        height <= 0 || width > 65535 || height > 65535) {
        throw ToolError("size '" + text + "' is not WIDTHxHEIGHT, for instance 640x400");
    }
}

} // namespace

// The output file is written last, so a picture that cannot be read or converted throws before the
// output is touched.
int run_convert(const Args& args) {
    const Arguments a(args, {"--dither", "--no-dither", "--crop", "--fit", "--keep-hue"},
                      {"--kind"});
    if (a.plain().size() != 2) {
        throw ToolError("convert needs an input picture and an output file");
    }
    const std::string& input = a.plain()[0];
    const std::string& output = a.plain()[1];
    ConvertOptions options;
    options.kind = kind_for(a, output);
    // If both switches are given, --dither wins. With neither, the kind decides, which is why
    // options.kind has to be set first.
    options.dither = a.has("--dither")      ? Dither::diffusion
                     : a.has("--no-dither") ? Dither::none
                                            : default_dither(options.kind);
    options.fit = a.has("--crop") ? Fit::crop : Fit::letterbox;
    options.overflow = a.has("--keep-hue") ? Overflow::keep_hue : Overflow::clip;
    const Converted converted = convert_picture(read_image(input), options);
    write_file_atomically(output, converted.bytes);
    const RawFormat& format = raw_format(options.kind);
    std::printf("%s: %s, %zu bytes, from %s %s\n", output.c_str(), format.description,
                converted.bytes.size(), input.c_str(), converted.how.c_str());
    return 0;
}

// A given --size comes first, otherwise the byte count picks the kind. A file whose length differs
// from the picture's is still exported, with a warning.
int run_export(const Args& args) {
    const Arguments a(args, {}, {"--size", "--palette"});
    if (a.plain().size() != 2) {
        throw ToolError("export needs a raw file and an output PNG");
    }
    const std::string& input = a.plain()[0];
    const std::string& output = a.plain()[1];
    const std::string data = read_whole_file(input);
    int width = 0;
    int height = 0;
    if (const auto size = a.value("--size")) {
        parse_size(*size, width, height);
    } else if (const auto kind = raw_kind_by_size(data.size())) {
        width = raw_format(*kind).width;
        height = raw_format(*kind).height;
    } else {
        throw ToolError(input + ": " + std::to_string(data.size()) +
                        " bytes is none of the kiosk's sizes; give --size WIDTHxHEIGHT");
    }
    // The default palette follows the size, wherever that came from: 640x400 gets the cube, other
    // sizes the browser colours. --palette overrides it below.
    bool cube = width == 640 && height == 400;
    if (const auto palette = a.value("--palette")) {
        if (*palette != "cube" && *palette != "browser") {
            throw ToolError("unknown palette '" + *palette + "' (cube, browser)");
        }
        cube = *palette == "cube";
    }
    // The cast comes before the multiplication because the largest size allowed, 65535x65535, is
    // 4,294,836,225 pixels, more than a 32-bit int holds.
    const std::size_t needed = static_cast<std::size_t>(width) * height;
    // Starting from zeros gives a short file its missing pixels as colour 0, and the min below
    // keeps the copy inside both buffers.
    std::vector<std::uint8_t> pixels(needed, 0);
    std::copy_n(data.begin(), std::min(needed, data.size()), pixels.begin());
    write_png(output, raw_to_rgb(pixels, width, height, cube ? cube_palette() : browser_palette()));
    std::printf("%s: %dx%d in the %s, from %s\n", output.c_str(), width, height,
                cube ? "colour cube" : "browser colours", input.c_str());
    // Both length warnings go to stderr and leave the exit code at 0, since the PNG has been
    // written by then.
    if (data.size() < needed) {
        std::fprintf(stderr, "%s: warning: only %zu of %zu bytes; the rest is shown as colour 0\n",
                     input.c_str(), data.size(), needed);
    } else if (data.size() > needed) {
        std::fprintf(stderr, "%s: warning: %zu bytes after the %dx%d pixels are not shown\n",
                     input.c_str(), data.size() - needed, width, height);
    }
    return 0;
}

} // namespace tool
