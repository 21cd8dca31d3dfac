// The check and text commands.
#include <cstdio>
#include <filesystem>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "content/check.h"
#include "content/text_file_check.h"
#include "kiosk_format/files.h"
#include "kiosk_format/screen_layout.h"
#include "support/atomic_file.h"
#include "support/counted.h"
#include "support/tool_error.h"
#include "text/encoding.h"
#include "text/text_cp437.h"

namespace tool {

namespace {

// Two upper-case digits with a leading zero, 10 as "0A" and 233 as "E9". A byte needs no more than
// two, so the three characters hold them and the closing NUL.
std::string hex(std::uint8_t byte) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", byte);
    return text;
}

} // namespace

// Gathers the arguments into a KioskFiles, has check_kiosk examine it, and prints the findings,
// then the summary. The exit status is derived from the same report, so it agrees with what was
// printed.
int run_check(const Args& args) {
    // The row length comes from its constant, but the 11 rows and the ranges of x and y are
    // written out and have to be changed by hand if the screen layout changes.
    CommandLine line(
        "check",
        "Reads the catalogue as the kiosk does, given the same MAP and CATALOGUE\n"
        "arguments (and ADAPTER, as the kiosk's own command line) and run in DIR, and\n"
        "reports line by line what will go wrong or surprise: missing files and files\n"
        "of the wrong length or that are no raw files (" +
            std::string(SPLASH_FILE) + ", " + TITLE_STRIP_FILE + ", " + BOTTOM_STRIP_FILE +
            ",\n"
            "the map, the pictures, the text files), lines the kiosk cuts or refuses, text\n"
            "files the information panel cuts (lines of " +
            std::to_string(PANEL_PIECE_CHARACTERS) +
            " characters or more, more than\n"
            "11 rows) or shows wrongly (UTF-8, tabs), outlines outside the map (x 1-230,\n"
            "y 30-259), places that never respond to a click, places that share a bound\n"
            "with another (neither can be chosen on the map while the other is current),\n"
            "and pictures of one place that are not consecutive entries. With ADAPTER it\n"
            "also says what that adapter makes of the pictures.\n"
            "Exit status 0: the kiosk will run cleanly; 1: it has warnings; 2: it has errors (it "
            "will not start, or it runs with a fault).");
    KioskFiles files;
    std::string adapter;
    line.add_option("--dir", files.directory, "where the kiosk runs (default: here)")
        .type_name("DIR");
    line.add_option("MAP", files.map, "the kiosk's first argument").required();
    line.add_option("CATALOGUE", files.catalogue, "its second").required();
    line.add_option("ADAPTER", adapter, "its third: 0 plain VGA, 1 Paradise, 2 ATI");
    if (!line.parse(args)) {
        return 0;
    }
    // The adapter is passed on only when it was given, so that leaving it out stays distinct from
    // any value, even an empty one.
    if (line.given("ADAPTER")) {
        files.adapter = adapter;
    }
    const CheckReport report = check_kiosk(files);
    for (const Finding& f : report.findings) {
        std::printf("%s\n", format_finding(f).c_str());
    }
    std::printf("%s\n", summary(files, report).c_str());
    return exit_status(report);
}

// Reads the whole input, converts it in memory, reports, and writes last, so that each refusal on
// the way leaves the output file as it was. --force lifts the refusal of lossy overwriting and
// that of UTF-8 given as cp437, but not the one for input that is not UTF-8.
int run_text(const Args& args) {
    CommandLine line(
        "text", "Converts a UTF-8 text into code page 437 with CR LF line ends, as the kiosk's\n"
                "text files must be (OUTPUT defaults to replacing INPUT). Tabs become blanks,\n"
                "typographic quotes, dashes, the ellipsis and wide blanks their look-alikes\n"
                "(listed in one note); every other character that code page 437 lacks\n"
                "becomes '?' and is reported with its line, as is what the\n"
                "information panel will cut. A text that is not UTF-8 is refused, with what it\n"
                "looks like; --from cp437 takes a text that is code page 437 already and only\n"
                "mends its line ends. An existing file is not overwritten by a conversion\n"
                "that loses characters unless --force is given.\n"
                "Exit status 0: converted; 1: converted, with something reported; 2: refused.");
    std::string input, output, from = "utf-8";
    bool force = false;
    line.add_option("--from", from, "the input's encoding: utf-8 (the default) or cp437")
        .type_name("ENCODING");
    line.add_flag("--force", force, "write even what loses characters or looks wrong");
    line.add_option("INPUT", input, "the text to convert").required();
    line.add_option("OUTPUT", output, "where to write it (default: INPUT)");
    if (!line.parse(args)) {
        return 0;
    }
    // Checked before the input is read, so a mistyped encoding is reported as a usage error
    // whatever the file holds.
    if (from != "utf-8" && from != "cp437") {
        throw UsageError("unknown encoding '" + from + "' for --from (utf-8, cp437)");
    }
    // Converting in place works because the input is read completely before the output is written.
    if (output.empty()) {
        output = input;
    }
    const std::string bytes = read_whole_file(input);

    std::string converted;
    std::vector<TextConversion::Problem> lost;
    std::string lookalikes;
    if (from == "cp437") {
        // Refused only when the whole text is valid UTF-8 and has something beyond ASCII. Pure
        // ASCII passes, being the same in both encodings, and so does a text with even one byte
        // sequence that UTF-8 does not allow.
        if (has_utf8_beyond_ascii(bytes) && !first_non_utf8(bytes) && !force) {
            throw ToolError(input + " is UTF-8, not code page 437: convert it without --from "
                                    "cp437 (or give --force to take its bytes as they are)");
        }
        // Only line ends change on this path; lost and lookalikes stay empty, so the overwrite
        // check below never stops it.
        converted = with_dos_line_ends(bytes);
    } else {
        if (const auto bad = first_non_utf8(bytes)) {
            const std::string looks = likely_encoding(bytes);
            throw ToolError(input + " is not UTF-8 (line " + std::to_string(bad->line) +
                            " has the byte " + hex(bad->byte) + "): it looks like " + looks +
                            (looks == "code page 437 already"
                                 ? "; give --from cp437 to keep it and mend only its line ends"
                                 : "; save it as UTF-8 and convert it again") +
                            ". Nothing was written");
        }
        TextConversion conversion = utf8_to_cp437(bytes);
        converted = std::move(conversion.cp437);
        lost = std::move(conversion.problems);
        lookalikes = lookalike_note(conversion);
    }
    if (!lookalikes.empty()) {
        std::printf("%s: note: %s\n", input.c_str(), lookalikes.c_str());
    }

    // The lost characters are listed before the overwrite check can throw, so a refused conversion
    // still shows which lines to mend.
    for (const auto& p : lost) {
        std::printf("%s:%d: cannot convert: %s\n", input.c_str(), p.line, p.what.c_str());
    }
    const std::string replaced =
        lost.empty()
            ? ""
            : ", " + counted(static_cast<long long>(lost.size()), "character", "characters") +
                  " replaced by '?'";
    std::error_code error;
    // As OUTPUT defaults to INPUT, a lossy conversion in place needs --force, while a new file is
    // written without it. The error_code form of exists does not throw; if the path cannot be
    // examined it yields false and the write goes ahead.
    if (!lost.empty() && !force && std::filesystem::exists(output, error)) {
        throw ToolError(output + " was not overwritten: the conversion would lose " +
                        counted(static_cast<long long>(lost.size()), "character", "characters") +
                        " (replaced by '?'); write to a new file, or give --force");
    }
    // Looks at the converted bytes, not at the file on disk, but under the output's name, so
    // findings point to the file about to be written. They do not hold up the write.
    const std::vector<Finding> layout = check_text_file(output, converted);
    for (const Finding& f : layout) {
        std::printf("%s\n", format_finding(f).c_str());
    }
    write_file_atomically(output, converted);
    std::printf("%s: code page 437 with CR LF line ends, from %s%s\n", output.c_str(),
                input.c_str(), (from == "cp437" ? " as it was" : replaced).c_str());
    // Replaced characters and layout findings give 1 even when --force was used; a note on
    // look-alikes alone leaves the status at 0.
    return lost.empty() && layout.empty() ? 0 : 1;
}

} // namespace tool
