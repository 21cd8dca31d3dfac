// The convert and export commands.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/output_guard.h"
#include "content/convert.h"
#include "content/map_style.h"
#include "content/raw_files.h"
#include "image/image_io.h"
#include "kiosk_format/colours.h"
#include "kiosk_format/files.h"
#include "support/atomic_file.h"
#include "support/same_file.h"
#include "support/tool_error.h"

namespace tool {

namespace {

// An explicit --kind decides alone: an unknown name is an error and never falls back to OUTPUT's
// file name. The file name is looked at only when no kind was given.
RawKind kind_for(const std::string& name, const std::string& output) {
    if (!name.empty()) {
        if (const auto kind = raw_kind_by_name(name)) {
            return *kind;
        }
        // As a UsageError this ends with "; see --help", so the message itself only has to list
        // the names that are taken.
        throw UsageError("unknown kind '" + name + "' (picture, splash, map, title, bottom)");
    }
    // A map has no file name that gives it away, so one converted without --kind map comes out as
    // a picture.
    return raw_kind_by_file_name(output).value_or(RawKind::picture);
}

// Fills width and height together or throws. run_export multiplies them and allocates that many
// bytes, so both are kept within 1..65535 here, before the numbers are used.
void parse_size(const std::string& text, int& width, int& height) {
    char tail = 0;
    // The trailing %c is there to catch leftovers: "640x400" converts two items and passes,
    // "640x400x" or "640x400 " converts three, "640" only one, and these are refused.
    if (std::sscanf(text.c_str(), "%dx%d%c", &width, &height, &tail) != 2 || width <= 0 ||
        height <= 0 || width > 65535 || height > 65535) {
        throw UsageError("size '" + text + "' is not WIDTHxHEIGHT, for instance 640x400");
    }
}

// Looks only at the opening bytes: the PNG signature, the start of a JPEG, or "GIF8", which both
// GIF87a and GIF89a begin with. run_convert needs it because a raw file has no signature of its
// own, and a photograph may happen to have exactly a raw file's length.
bool is_picture_file(const std::string& head) {
    return head.starts_with("\x89PNG\r\n\x1A\n") || head.starts_with("\xFF\xD8\xFF") ||
           head.starts_with("GIF8");
}

// One line a kind: its fixed file, its size and colours, the part shown, its bytes.
std::string kinds_table() {
    constexpr std::size_t WIDTH = 78; // the bytes end there
    std::string table;
    for (const RawFormat& f : raw_formats()) {
        std::string row = "  " + std::string(f.name);
        // Pads the name to a fixed column: "  picture" is 9 characters and gets 2 blanks. A name
        // of more than 9 letters would be cut here, so a longer one needs a wider column.
        row.resize(11, ' ');
        for (const char* fixed : FIXED_FILES) {
            // The lookup gives an optional; an empty one equals no kind, so a file name without a
            // kind adds nothing to the row.
            if (raw_kind_by_file_name(fixed) == f.kind) {
                row += std::string(fixed) + ", ";
            }
        }
        row += std::to_string(f.width) + "x" + std::to_string(f.height) +
               (f.cube ? ", colour cube" : ", browser colours");
        if (f.kind == RawKind::picture) {
            row += " (2-3-3)";
        }
        // Said only where part of the file stays off the screen; for the other kinds it would
        // repeat the size.
        if (f.shown_width != f.width || f.shown_height != f.height) {
            row += " (" + std::to_string(f.shown_width) + "x" + std::to_string(f.shown_height) +
                   " shown)";
        }
        const std::string bytes = std::to_string(f.bytes()) + " bytes";
        // Sets the byte counts flush right: "256000 bytes" is 12 characters, so the row is padded
        // to 66 and the line ends at 78. resize also cuts, so a row that grows past that column
        // loses its end.
        row.resize(WIDTH - bytes.size(), ' ');
        table += row + bytes + "\n";
    }
    return table;
}

// "256000: 640x400", the size of a raw file of kind by its length.
std::string size_of(RawKind kind) {
    const RawFormat& f = raw_format(kind);
    // One byte a pixel: a 640x400 file is listed as 256000.
    return std::to_string(f.bytes()) + ": " + std::to_string(f.width) + "x" +
           std::to_string(f.height);
}

} // namespace

int run_convert(const Args& args) {
    // The table and the file names are put in from the same formats and constants the conversion
    // uses, so a changed format shows up in --help without editing this text.
    CommandLine line(
        "convert",
        "Converts a PNG or JPEG into a raw file of exactly the size its kind needs:\n" +
            kinds_table() + "The kind is taken from OUTPUT's name for " + SPLASH_FILE + ", " +
            TITLE_STRIP_FILE + " and " + BOTTOM_STRIP_FILE +
            ",\n"
            "else it is picture; give --kind map for a map. A picture of the file's size or\n"
            "of the shown size is taken pixel for pixel at the top left (so the templates\n"
            "of 'vgakiosk-tool template' come back exactly); any other is scaled (Lanczos-3\n"
            "in linear light) to fit the shown part, aspect kept and centred with bars of\n"
            "colour 0, or with --crop to fill it, its edges cut off. The aspect is kept as\n"
            "the screen shows it: a picture's 640x400 pixels fill the 4:3 screen, each 1.2\n"
            "times as tall as wide, so pictures are made from a 4:3 shape (a 640x480 one,\n"
            "such as the splash's template, becomes exactly 640x400; 320x200, plain VGA's\n"
            "size, is doubled).\n"
            "Pictures are dithered (serpentine error diffusion in linear light, so that\n"
            "dithered areas keep their brightness); the strips are not, so that lines stay\n"
            "clean: each colour becomes the nearest palette colour (CIELAB). A map is\n"
            "dithered when it looks like a photograph (more than 1024 colours and at least\n"
            "30 % of neighbouring pixels in gradients), in the browser colours less the\n"
            "outline colours 4 and 14, else kept flat; a note says when and why.\n"
            "The cube's brightest colour is (195, 227, 227): a colour the cube cannot show\n"
            "becomes the one it can that looks most like it (CIELAB), losing some lightness\n"
            "and saturation; --keep-hue dims such colours as a whole instead, keeping their\n"
            "hue. Pictures never use the cube's colour " +
            std::to_string(BLACKED_OUT_CUBE_COLOUR) +
            ", which adapters 1 and 2 show\n"
            "black once the browser has been shown. OUTPUT must not be PICTURE itself, and\n"
            "a file there is replaced only when it is a raw file of the kind (its size, not\n"
            "a PNG or JPEG), unless --force is given; it keeps its mode.");
    std::string kind_name, input, output;
    bool dither = false, no_dither = false, crop = false, fit = false, keep_hue = false;
    line.add_option("--kind", kind_name, "picture, splash, map, title or bottom").type_name("KIND");
    line.add_flag("--dither", dither, "dither, whatever the kind");
    line.add_flag("--no-dither", no_dither, "nearest colours only, whatever the kind");
    line.add_flag("--crop", crop, "fill the shown part, cutting the picture's edges");
    line.add_flag("--fit", fit, "fit inside the shown part, with bars (the default)");
    line.add_flag("--keep-hue", keep_hue, "dim colours beyond the cube as a whole");
    bool force = false;
    line.add_flag("--force", force, "replace an OUTPUT that is not a raw file of its kind");
    line.add_option("PICTURE", input, "a PNG or JPEG").required();
    line.add_option("OUTPUT", output, "the raw file to write").required();
    if (!line.parse(args)) {
        return 0;
    }
    ConvertOptions options;
    // Settled before everything else, since the default dithering, the size the overwrite check
    // expects and the map's style all depend on the kind.
    options.kind = kind_for(kind_name, output);
    // --dither is tested first and so wins when both flags are given. For a map this is only
    // provisional: the choice of style below replaces it once the image has been read.
    options.dither = dither      ? Dither::diffusion
                     : no_dither ? Dither::none
                                 : default_dither(options.kind);
    options.fit = crop ? Fit::crop : Fit::letterbox;
    options.overflow = keep_hue ? Overflow::keep_hue : Overflow::closest;
    // Stands outside the --force test: even --force must not let the result replace the picture it
    // is made from.
    refuse_same_file(input, output);
    if (!force) {
        const RawFormat& format = raw_format(options.kind);
        // The test says which existing file may be replaced. The length alone is not enough: a PNG
        // of exactly format.bytes() bytes would pass for a raw file, so the opening bytes are
        // looked at too.
        refuse_overwriting(output, "a raw " + format.description,
                           [&](const std::string& head, std::size_t size) {
                               return size == format.bytes() && !is_picture_file(head);
                           });
    }
    const RgbImage image = read_image(input);
    std::string style_note;
    if (options.kind == RawKind::map) {
        // A flag is handed on as a fixed style; only without either is the image itself judged.
        const MapStyleChoice style = choose_map_style(image, dither      ? MapStyle::dithered
                                                             : no_dither ? MapStyle::flat
                                                                         : MapStyle::automatic);
        // From here on options.dither is the final answer for a map, for the conversion and for
        // the colour notes at the end.
        options.dither = style.dither;
        if (style.worth_a_note) {
            style_note = style.why + "; --dither or --no-dither chooses";
        }
    }
    const Converted converted = convert_picture(image, options);
    // The whole result exists before OUTPUT is touched, so a picture that cannot be read or
    // converted leaves the file there as it was.
    write_file_atomically(output, converted.bytes);
    const RawFormat& format = raw_format(options.kind);
    std::printf("%s: %s, %zu bytes, from %s %s\n", output.c_str(), format.description.c_str(),
                converted.bytes.size(), input.c_str(), converted.how.c_str());
    if (!style_note.empty()) {
        std::printf("%s: note: %s\n", output.c_str(), style_note.c_str());
    }
    // Asks the settled style and not the flags, so a map that was kept flat automatically gets
    // these notes as well as one made with --no-dither.
    if (options.kind == RawKind::map && options.dither == Dither::none) {
        for (const MapColourChange& change : flat_map_colour_changes(image, 5)) {
            std::printf("%s: note: %s\n", output.c_str(), describe(change).c_str());
        }
    }
    return 0;
}

int run_export(const Args& args) {
    CommandLine line(
        "export", "Writes a raw file as a PNG, the whole file, in the colours the kiosk shows.\n"
                  "The size comes from the file's length (" +
                      size_of(RawKind::picture) + ", " + size_of(RawKind::map) + ",\n" +
                      size_of(RawKind::title) + ", " + size_of(RawKind::bottom) +
                      ") unless given; 640x400 is in the colour cube,\n"
                      "every other size in the browser colours, unless --palette says otherwise.\n"
                      "OUTPUT.png must not be RAWFILE itself; a file there that is not a PNG is\n"
                      "replaced only with --force.");
    std::string size, palette, input, output;
    line.add_option("--size", size, "the picture's size, for instance 320x200")
        .type_name("WIDTHxHEIGHT");
    line.add_option("--palette", palette, "cube or browser").type_name("PALETTE");
    bool force = false;
    line.add_flag("--force", force, "replace an OUTPUT.png that is not a PNG");
    line.add_option("RAWFILE", input, "the raw file").required();
    line.add_option("OUTPUT.png", output, "the PNG to write").required();
    if (!line.parse(args)) {
        return 0;
    }
    // Checked before anything is read or written, and also with --force, since the raw file would
    // be lost to its own PNG.
    refuse_same_file(input, output);
    if (!force) {
        refuse_overwriting(output, "a PNG", is_png);
    }
    const std::string data = read_whole_file(input);
    int width = 0;
    int height = 0;
    // A size given by hand wins over the file's length, even when the length is a known one.
    // Without it the length has to match one of the kiosk's formats, as a raw file carries no
    // dimensions.
    if (!size.empty()) {
        parse_size(size, width, height);
    } else if (const auto kind = raw_kind_by_size(data.size())) {
        width = raw_format(*kind).width;
        height = raw_format(*kind).height;
    } else {
        throw ToolError(input + ": " + std::to_string(data.size()) +
                        " bytes is none of the kiosk's sizes; give --size WIDTHxHEIGHT");
    }
    // The default follows the dimensions, wherever they came from: --size 640x400 selects the cube
    // just as a file of 256000 bytes does, and --size 320x200 the browser colours.
    bool cube = width == 640 && height == 400;
    if (!palette.empty()) {
        if (palette != "cube" && palette != "browser") {
            throw UsageError("unknown palette '" + palette + "' (cube, browser)");
        }
        cube = palette == "cube";
    }
    // The cast comes before the multiplication, so that it is done in size_t: 65535 x 65535 is
    // 4294836225, more than a 32-bit int holds.
    const std::size_t needed = static_cast<std::size_t>(width) * height;
    // Starting from zeros makes the pixels a short file lacks colour 0, as the warning below says.
    std::vector<std::uint8_t> pixels(needed, 0);
    // The smaller count keeps the copy inside both buffers: for 1000 bytes shown as 640x400, 1000
    // pixels are copied and 255000 stay 0; bytes past the last pixel are left out.
    std::copy_n(data.begin(), std::min(needed, data.size()), pixels.begin());
    write_png(output, raw_to_rgb(pixels, width, height, cube ? cube_palette() : browser_palette()));
    std::printf("%s: %dx%d in the %s, from %s\n", output.c_str(), width, height,
                cube ? "colour cube" : "browser colours", input.c_str());
    // A length that does not fit is only a warning on stderr: the PNG has been written by now and
    // the exit status stays 0.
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
