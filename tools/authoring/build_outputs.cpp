/*
 * Writes the kiosk's files into the staging directory: strips, splash, map, pictures, texts,
 * catalogue and preview. The converted ones go through write_output with a key hashed from their
 * source and from each setting that changes their bytes, so a setting missing from a key would
 * leave an old file in use. Problems are noted in the shared BuildState rather than thrown where
 * possible, and the function then returns without its output. The map also leaves its geometry in
 * the state. The catalogue and the preview are made anew in each build that reaches them.
 */
#include "authoring/build_outputs.h"

#include <optional>
#include <sstream>

#include "authoring/build_conversion.h"
#include "authoring/panel_text.h"
#include "authoring/strips.h"
#include "content/convert.h"
#include "content/map_style.h"
#include "image/image_io.h"
#include "kiosk_format/files.h"
#include "preview/preview.h"
#include "support/atomic_file.h"
#include "support/content_hash.h"
#include "support/counted.h"
#include "support/paths.h"
#include "support/tool_error.h"
#include "text/text_cp437.h"

namespace tool {

namespace fs = std::filesystem;

namespace {

// Part of every output's key: a change to how outputs are made makes them all anew.
constexpr const char* RECIPE = "vgakiosk-build 2";

// One line of UTF-8 text in code page 437.
std::string cp437_line(const std::string& utf8) {
    // The conversion ends even a single line with CR LF, so "Hall" comes back as "Hall\r\n". The
    // line end is taken off here because the text is drawn, not stored as a file.
    std::string s = utf8_to_cp437(utf8).cp437;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) {
        s.pop_back();
    }
    return s;
}

std::vector<std::uint8_t> converted(const BuildState& state, const std::string& file,
                                    RawKind kind) {
    // The bytes depend on bright_colours, so each caller has to have that setting in its key.
    ConvertOptions options{kind, default_dither(kind), Fit::letterbox,
                           state.manifest.bright_colours};
    return convert_picture(read_image(state.source_path(file)), options).bytes;
}

// An image takes precedence over text, and default_text is used when the manifest gives neither.
// The splash is drawn and then converted like a picture, while the other strips are drawn straight
// into their raw format.
void make_strip(BuildState& state, const char* name, RawKind kind, const StripSource& strip,
                const std::vector<std::string>& default_text, const char* what) {
    // The name is part of the key, so the title strip and the splash differ even when made from
    // the same title.
    const std::uint64_t recipe =
        content_hash(std::string(RECIPE) + name +
                     std::to_string(static_cast<int>(state.manifest.bright_colours)));
    if (strip.image) {
        const auto key = source_key(state, *strip.image, strip.line, what, "the image");
        // Without a key the source could not be read; source_key has reported it, and the strip is
        // left out.
        if (key) {
            write_output(state, name, content_hash(hex_digits(*key), recipe), "", strip.line, what,
                         [&](std::string&) { return converted(state, *strip.image, kind); });
        }
        return;
    }
    std::vector<std::string> parts;
    for (const std::string& t : strip.text.empty() ? default_text : strip.text) {
        parts.push_back(cp437_line(t));
    }
    std::string joined;
    for (const std::string& p : parts) {
        // The newline keeps the borders between lines in the key: "ab", "c" and "a", "bc" would
        // otherwise give the same one.
        joined += p + '\n';
    }
    const std::uint64_t key = content_hash(joined, recipe);
    if (kind == RawKind::splash) {
        write_output(state, name, key, "", strip.line, what, [&](std::string&) {
            ConvertOptions options{kind, Dither::none, Fit::letterbox, Overflow::closest};
            return convert_picture(draw_text_splash(parts), options).bytes;
        });
        return;
    }
    // Drawn before the cache is asked, so that a text that does not fit is reported in every build
    // and not just when the strip is made afresh.
    const DrawnStrip drawn = draw_text_strip(kind, parts);
    if (!drawn.problem.empty()) {
        state.note(Severity::error, strip.line, what,
                   drawn.problem +
                       (strip.text.empty() ? " (the title is used when no text is given)" : ""));
        return;
    }
    write_output(state, name, key, "", strip.line, what, [&](std::string&) { return drawn.bytes; });
}

} // namespace

void make_strips(BuildState& state) {
    make_strip(state, TITLE_STRIP_FILE, RawKind::title, state.manifest.title_strip,
               {state.manifest.title}, "the title strip");
    make_strip(state, BOTTOM_STRIP_FILE, RawKind::bottom, state.manifest.bottom_strip, {""},
               "the bottom strip");
    make_strip(state, SPLASH_FILE, RawKind::splash, state.manifest.splash, {state.manifest.title},
               "the splash");
}

void make_map(BuildState& state) {
    const auto key = source_key(state, state.manifest.map_image, state.manifest.map_line, "the map",
                                "the image");
    if (!key) {
        return;
    }
    // The style's name is in the key because it can change the dithering. bright_colours is left
    // out: the map is converted with Overflow::closest whatever that setting says.
    const std::uint64_t recipe =
        content_hash(std::string(RECIPE) + "map " + map_style_name(state.manifest.map_style));
    // Read once, when the map is made or its colours are told.
    std::optional<RgbImage> read;
    auto image_of_map = [&]() -> const RgbImage& {
        if (!read) {
            read = read_image(state.source_path(state.manifest.map_image));
        }
        return *read;
    };
    write_output(
        state, state.manifest.map_file, content_hash(hex_digits(*key), recipe), "",
        state.manifest.map_line, "the map", [&](std::string& detail) {
            const RgbImage& image = image_of_map();
            const MapStyleChoice style = choose_map_style(image, state.manifest.map_style);
            // For an image of 640 by 400 this is "640 400", with the reason for the style after
            // another space if it is worth a note. The cache keeps it for builds that do not run
            // this function.
            detail = std::to_string(image.width) + " " + std::to_string(image.height) +
                     (style.worth_a_note ? " " + style.why : "");
            ConvertOptions options{RawKind::map, style.dither, Fit::letterbox, Overflow::closest};
            return convert_picture(image, options).bytes;
        });
    // The detail is taken from the cache and not from the function above, which does not run when
    // the map is taken over from the last build. There is no entry when the map could not be
    // written, as the build forgot its outputs at the start.
    const auto made = state.cache.output(state.manifest.map_file);
    if (!made) {
        return;
    }
    // The detail: the image's width and height, then how it was made when that is
    // worth a note.
    std::istringstream detail(made->detail);
    int w = 0, h = 0;
    detail >> w >> h;
    state.geometry.emplace(w, h);
    std::string style;
    // std::ws skips the space after the height. With a detail of just "640 400" nothing is left to
    // read, style stays empty and no note is made.
    std::getline(detail >> std::ws, style);
    if (!style.empty()) {
        state.note(Severity::note, state.manifest.map_line, "the map",
                   style + (state.manifest.map_style == MapStyle::automatic
                                ? "; map_style = \"flat\" or \"dithered\" chooses"
                                : ""));
    }
    // A flat map shows each colour as its nearest browser colour: the main ones that
    // change are named, so that the author can redraw them in the colour meant.
    if (choose_map_style(image_of_map(), state.manifest.map_style).dither == Dither::none) {
        // Worked out from the image itself, so the notes also appear when the map was taken over
        // unchanged.
        for (const MapColourChange& change : flat_map_colour_changes(image_of_map(), 5)) {
            state.note(Severity::note, state.manifest.map_line, "the map", describe(change));
        }
    }
}

void make_picture(BuildState& state, const BuildEntry& e) {
    // An unreadable photograph is reported for this entry alone; the build goes on with the others
    // and stops after the last.
    const auto key =
        source_key(state, e.picture->photo, e.picture->line, picture_of(e), "the photograph");
    if (!key) {
        return;
    }
    const std::uint64_t recipe =
        content_hash(std::string(RECIPE) + "picture" +
                     std::to_string(static_cast<int>(state.manifest.bright_colours)));
    write_output(
        state, e.file, content_hash(hex_digits(*key), recipe), "", e.picture->line, picture_of(e),
        [&](std::string&) { return converted(state, e.picture->photo, RawKind::picture); });
}

void make_text(BuildState& state, const BuildEntry& e) {
    std::string utf8;
    // Text in the manifest comes before a text file. When there is none, text_file must be set, as
    // it is used below without a test.
    if (e.picture->text) {
        utf8 = *e.picture->text;
    } else {
        std::error_code error;
        // Asked before the file is touched, so that a path leading out of the source folder is
        // never read.
        if (!inside_source(state, *e.picture->text_file, e.picture->line, picture_of(e),
                           "the text file")) {
            return;
        }
        // With the error code this call does not throw, so a path that cannot be examined is
        // reported at the manifest's line like a missing file.
        if (!fs::is_regular_file(state.source_path(*e.picture->text_file), error)) {
            state.note(Severity::error, e.picture->line, picture_of(e),
                       "the text file '" + *e.picture->text_file + "' is missing");
            return;
        }
        utf8 = read_whole_file(state.source_path(*e.picture->text_file));
    }
    // Made outside the function given to write_output, so that the warnings return in each build
    // until the text is mended, even if its file is taken over.
    const PanelText text = make_panel_text(utf8);
    const std::string source = e.picture->text_file.value_or("the text");
    // The first few problems of a text, then how many more, so that a long text
    // full of them is not told character by character.
    constexpr std::size_t NAMED = 3;
    for (std::size_t i = 0; i < text.problems.size() && i < NAMED; ++i) {
        state.note(Severity::warning, e.picture->line, picture_of(e),
                   source + " line " + std::to_string(text.problems[i].line) + ": " +
                       text.problems[i].what);
    }
    // With 5 problems the first 3 are told one by one, then "2 more problems" from the line of the
    // fourth, which is problems[3].
    if (text.problems.size() > NAMED) {
        state.note(Severity::warning, e.picture->line, picture_of(e),
                   source + ": " +
                       counted(static_cast<long long>(text.problems.size() - NAMED), "more problem",
                               "more problems") +
                       " from line " + std::to_string(text.problems[NAMED].line) + " on");
    }
    if (!text.lookalikes.empty()) {
        state.note(Severity::note, e.picture->line, picture_of(e), source + ": " + text.lookalikes);
    }
    // The key comes from the UTF-8 text itself, so moving the same text from the manifest into a
    // file does not change it.
    write_output(state, e.text_file, content_hash(utf8, content_hash(std::string(RECIPE) + "text")),
                 "", e.picture->line, picture_of(e), [&](std::string&) {
                     return std::vector<std::uint8_t>(text.cp437.begin(), text.cp437.end());
                 });
}

void write_catalogue(BuildState& state) {
    // The first line holds the number of the last entry counted from 0: 3 entries give "2".
    std::string text = std::to_string(state.entries.size() - 1) + "\r\n";
    for (const BuildEntry& e : state.entries) {
        const ScreenRect s = state.screen_of(*e.place);
        // Two lines an entry: the outline as top, left, bottom, right, then the picture's file. A
        // place with 3 pictures has its outline written 3 times.
        text += std::to_string(s.top) + "," + std::to_string(s.left) + "," +
                std::to_string(s.bottom) + "," + std::to_string(s.right) + "\r\n" + e.file + "\r\n";
    }
    write_file_atomically((state.staging / state.manifest.catalogue_file).string(), text);
    state.result.entries = static_cast<int>(state.entries.size());
    state.result.places = static_cast<int>(state.manifest.places.size());
}

void make_preview_png(BuildState& state) {
    // Each outline also as the author wrote it, in the map image's own pixels.
    std::vector<std::string> source_outlines;
    const std::string map_name = fs::path(state.manifest.map_image).filename().string();
    // One outline for each entry, in the catalogue's order, so a place with several pictures is
    // repeated here too.
    for (const BuildEntry& e : state.entries) {
        const PlaceSource& p = *e.place;
        source_outlines.push_back(map_name + " x " + std::to_string(p.x1) + "-" +
                                  std::to_string(p.x2) + ", y " + std::to_string(p.y1) + "-" +
                                  std::to_string(p.y2));
    }
    // A ToolError ends up in preview_error and not among the errors, so the build still goes on to
    // replace its output. Other exceptions pass through and end it.
    try {
        const Preview preview = make_build_preview(
            state.staging.string(), state.request.out_dir, state.manifest.map_file,
            state.manifest.catalogue_file, state.request.preview_kiosk, state.check,
            std::move(source_outlines));
        write_png((state.staging / "preview.png").string(), preview.sheet);
        state.result.preview_kiosk_output = preview.kiosk_output;
    } catch (const ToolError& e) {
        state.result.preview_error = e.what();
    }
}

} // namespace tool
