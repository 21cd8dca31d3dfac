// The build and unpack commands.
#include <cstdio>
#include <filesystem>

#include "authoring/build.h"
#include "authoring/unpack.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "kiosk_format/colours.h"
#include "kiosk_format/screen_layout.h"
#include "support/counted.h"

namespace tool {

namespace fs = std::filesystem;

// Returns the exit status: 0 when parse ends the command, 2 when the build has errors, 1 when the
// preview fell short, and otherwise what exit_status makes of the result. tool_path serves only to
// find the vgakiosk beside the tool.
int run_build(const Args& args, const std::string& tool_path) {
    // The 74 columns and 11 lines are written out in this text, so a change of PANEL_WRAP_COLUMNS
    // or PANEL_ROWS has to be made here as well.
    CommandLine line(
        "build", "Builds a kiosk from a source folder of ordinary files described by its\n"
                 "kiosk.toml: the title, the strips and the splash (images, or text drawn in the\n"
                 "kiosk's font and colours), the map (any image) and the places in catalogue\n"
                 "order, each with its name, its outline as x1, y1, x2, y2 in the map image's\n"
                 "pixels, and its pictures (a photograph and a UTF-8 text each). Converts them,\n"
                 "wraps texts at 74 columns (at most 11 lines), writes the catalogue, checks the\n"
                 "kiosk as check does, reporting by the manifest's places and lines, and writes\n"
                 "preview.png. Only what changed since the last build is converted again.\n"
                 "OUT_DIR is replaced as a whole, and only when the kiosk has no errors; it must\n"
                 "be new, empty or an earlier build's: files in it that no build made stop the\n"
                 "build, named. Sources outside SOURCE_DIR are errors. The kiosk is made beside\n"
                 "OUT_DIR, synced and renamed into place (a symlink OUT_DIR is switched to a new\n"
                 "directory beside its target); a second build into OUT_DIR at once is refused.\n"
                 "Exit status 0: built cleanly; 1: built with warnings; 2: not built.");
    std::string source, out, kiosk_option;
    bool no_preview = false;
    line.add_flag("--no-preview", no_preview, "leave preview.png out (faster)");
    line.add_option("--kiosk", kiosk_option, "the vgakiosk that makes the preview")
        .type_name("PATH");
    line.add_option("SOURCE_DIR", source, "the source folder, with kiosk.toml").required();
    line.add_option("OUT_DIR", out, "the kiosk's directory").required();
    // The options are bound to the variables above, which hold the user's values only once parse
    // has returned; a false return ends the command before anything is built.
    if (!line.parse(args)) {
        return 0;
    }
    BuildRequest request{source, out, nullptr};
    // With --no-preview the request's preview_kiosk is left as it was, and a --kiosk given along
    // with it has no effect.
    if (!no_preview) {
        // Without --kiosk the program is looked for in the tool's own directory: bin/vgakiosk-tool
        // gives bin/vgakiosk. A tool path without a directory gives plain vgakiosk.
        request.preview_kiosk = kiosk_option.empty()
                                    ? (fs::path(tool_path).parent_path() / "vgakiosk").string()
                                    : kiosk_option;
    }
    const BuildResult result = build_kiosk(request);
    // Printed before the errors are looked at, so that the reasons stand above the "not built"
    // line as well as above the summary of a build that worked.
    for (const std::string& m : result.messages) {
        std::printf("%s\n", m.c_str());
    }
    // Returning here keeps the "made" lines and the summary for builds that produced a kiosk.
    if (result.errors > 0) {
        std::printf("%s: not built: %d error%s, %d warning%s\n", request.out_dir.c_str(),
                    result.errors, result.errors == 1 ? "" : "s", result.warnings,
                    result.warnings == 1 ? "" : "s");
        return 2;
    }
    // The first few files made by name; a kiosk of thousands made afresh, counted.
    constexpr std::size_t NAMED = 20;
    for (std::size_t i = 0; i < result.converted.size() && i < NAMED; ++i) {
        std::printf("made %s\n", result.converted[i].c_str());
    }
    // With 25 files converted, 20 are named and the last line says "made 5 more files"; with
    // exactly 20 there is no such line.
    if (result.converted.size() > NAMED) {
        const auto more = static_cast<long long>(result.converted.size() - NAMED);
        std::printf("made %s more\n", counted(more, "file", "files").c_str());
    }
    const auto made = static_cast<long long>(result.converted.size());
    std::printf("%s: %s, %s; %s made, %d unchanged; %s\n", request.out_dir.c_str(),
                counted(result.entries, "entry", "entries").c_str(),
                counted(result.places, "place", "places").c_str(),
                counted(made, "file", "files").c_str(), result.reused,
                counted(result.warnings, "warning", "warnings").c_str());
    // A preview that could not be made takes precedence over one whose kiosk ended early, so at
    // most one note is given.
    const std::string preview_note =
        !result.preview_error.empty() ? "no preview.png: " + result.preview_error
        : !result.preview_kiosk_output.empty()
            ? "the kiosk ended before its browser was complete: " + result.preview_kiosk_output
            : "";
    // The kiosk itself is built by now, so a missing or incomplete preview counts as a warning:
    // status 1 even if the build had none. The note goes to stderr, apart from the report on
    // stdout.
    if (!preview_note.empty()) {
        std::fprintf(stderr, "vgakiosk-tool build: %s\n", preview_note.c_str());
        return 1;
    }
    return exit_status(result);
}

// A ToolError from unpack_kiosk, for an unreadable catalogue or a source folder that is neither
// new nor empty, is not caught here and passes to the caller.
int run_unpack(const Args& args) {
    // The colour and the row length come from the constants, so the help follows them when they
    // change.
    CommandLine line(
        "unpack", "The reverse of build, for a kiosk of raw files: writes into SOURCE_DIR (new or\n"
                  "empty) a kiosk.toml, PNG images of the map, the strips, the splash and every\n"
                  "picture, and the texts in UTF-8, keeping the kiosk's file names, so that build\n"
                  "gives back a kiosk that shows the same screens. Reports what would differ\n"
                  "(pixels of colour " +
                      std::to_string(BLACKED_OUT_CUBE_COLOUR) + ", rows the panel shows of " +
                      std::to_string(PANEL_PIECE_CHARACTERS) + " characters).");
    UnpackRequest request;
    // The arguments are bound straight to the request's fields, so parse fills the request and
    // nothing is copied afterwards. They are positional, which makes the order of these calls the
    // order on the command line.
    line.add_option("KIOSK_DIR", request.kiosk_dir, "the kiosk's directory").required();
    line.add_option("MAP", request.map, "the map, as the kiosk is given it").required();
    line.add_option("CATALOGUE", request.catalogue, "the catalogue, as the kiosk is given it")
        .required();
    line.add_option("SOURCE_DIR", request.source_dir, "the source folder to write").required();
    if (!line.parse(args)) {
        return 0;
    }
    const UnpackResult result = unpack_kiosk(request);
    for (const std::string& m : result.messages) {
        std::printf("%s\n", m.c_str());
    }
    std::printf("%s: kiosk.toml with %d places of %d entries\n", request.source_dir.c_str(),
                result.places, result.entries);
    // A message tells of something a build of the source would show otherwise, so one is enough
    // for status 1 although the folder was written.
    return result.messages.empty() ? 0 : 1;
}

} // namespace tool
