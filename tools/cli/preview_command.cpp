// The preview command.
#include <cstdio>
#include <filesystem>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "image/image_io.h"
#include "kiosk_format/colours.h"
#include "preview/preview.h"
#include "support/tool_error.h"

namespace tool {

namespace fs = std::filesystem;

int run_preview(const Args& args, const std::string& tool_path) {
    CommandLine line(
        "preview",
        "One PNG of the whole kiosk: the browser as the kiosk program itself shows it\n"
        "once set up (vgakiosk --headless, run in DIR with MAP, CATALOGUE and adapter\n"
        "N, default 1; snapshot after 11.5 s of its virtual time), the splash, what\n"
        "check finds, and a contact sheet of every entry: its picture, number, place\n"
        "rectangle, picture name and the first row of its text. Pictures are shown as\n"
        "adapter N shows them: 0 (VGA) halved, every other row and column; 1 (Paradise)\n"
        "and 2 (ATI) whole, with colour " +
            std::to_string(BLACKED_OUT_CUBE_COLOUR) +
            " black once the browser has been shown, at\n"
            "the screen's 4:3 shape. The sheet shows at most 160 entries, from entry 0 or\n"
            "the one --first names.\n"
            "The kiosk program is the\n"
            "vgakiosk beside vgakiosk-tool unless --kiosk names another.\n"
            "Exit status 1 when the kiosk ended before its browser was complete.");
    PreviewRequest request;
    // The default stands before the option is bound to the field, and is replaced only when --dir
    // is given.
    request.directory = ".";
    std::string kiosk, output;
    line.add_option("--dir", request.directory, "where the kiosk runs (default: here)")
        .type_name("DIR");
    line.add_option("--kiosk", kiosk, "the kiosk program to run").type_name("PATH");
    // Kept as text until after parsing, so that the test below can insist on the exact digit and
    // quote what was typed.
    std::string adapter = "1";
    line.add_option("--adapter", adapter, "0 plain VGA, 1 Paradise (default), 2 ATI")
        .type_name("N");
    // The range is the one a 16-bit last entry number allows. How many entries this catalogue
    // really has is not known while the command line is parsed.
    line.add_option("--first", request.first_entry,
                    "the first entry on the contact sheet, which shows 160 (default 0)")
        .range(0, 32767) // the catalogue's most entries
        .type_name("ENTRY");
    line.add_option("MAP", request.map, "the kiosk's first argument").required();
    line.add_option("CATALOGUE", request.catalogue, "its second").required();
    line.add_option("OUTPUT.png", output, "the PNG to write").required();
    if (!line.parse(args)) {
        return 0;
    }
    // The whole text is compared, so "01" and "1x" are refused instead of being read as 1.
    if (adapter != "0" && adapter != "1" && adapter != "2") {
        throw ToolError("--adapter wants 0 (VGA), 1 (Paradise) or 2 (ATI), not '" + adapter + "'");
    }
    // Right only for a single digit, which the test above has made sure of: '2' - '0' is 2.
    request.adapter = adapter[0] - '0';
    // The kiosk program is looked for in the tool's own directory: /usr/bin/vgakiosk-tool leads to
    // /usr/bin/vgakiosk. A tool path without a directory gives the bare name vgakiosk.
    request.kiosk =
        kiosk.empty() ? (fs::path(tool_path).parent_path() / "vgakiosk").string() : kiosk;
    const Preview preview = make_preview(request);
    // Written before the test for a kiosk that ended early, so a run that returns 1 leaves a PNG
    // to look at too.
    write_png(output, preview.sheet);
    // With 160 of 200 entries shown from entry 0 the text ends "160 of the 200 entries, from entry
    // 0 (--first chooses)". The string built for it is a temporary that lives until printf
    // returns, so its c_str() may be passed here but not kept.
    std::printf("%s: %dx%d, the browser and a contact sheet of %s\n", output.c_str(),
                preview.sheet.width, preview.sheet.height,
                preview.entries_shown == preview.entries
                    ? "every entry"
                    : (std::to_string(preview.entries_shown) + " of the " +
                       std::to_string(preview.entries) + " entries, from entry " +
                       std::to_string(preview.first_entry) + " (--first chooses)")
                          .c_str());
    // Text in kiosk_output is the sign that the kiosk ended too soon; an empty one means the
    // browser was complete.
    if (!preview.kiosk_output.empty()) {
        std::fprintf(stderr,
                     "vgakiosk-tool preview: the kiosk ended before the browser was "
                     "complete: %s\n",
                     preview.kiosk_output.c_str());
        return 1;
    }
    return 0;
}

} // namespace tool
