// The check and text commands.
#include <cstdio>

#include "arguments.h"
#include "atomic_file.h"
#include "check.h"
#include "commands.h"
#include "text_cp437.h"
#include "text_file_check.h"
#include "tool_error.h"

namespace tool {

// Prints the findings in the order of the report, then the summary, and returns the same status
// that the summary is worded from.
int run_check(const Args& args) {
    const Arguments a(args, {}, {"--dir"});
    if (a.plain().size() != 2) {
        throw ToolError("check needs the map and the catalogue, as the kiosk is given them");
    }
    KioskFiles files;
    files.directory = a.value("--dir").value_or(".");
    files.map = a.plain()[0];
    files.catalogue = a.plain()[1];
    const CheckReport report = check_kiosk(files);
    for (const Finding& f : report.findings) {
        std::printf("%s\n", format_finding(f).c_str());
    }
    std::printf("%s\n", summary(files, report).c_str());
    return exit_status(report);
}

int run_text(const Args& args) {
    const Arguments a(args, {}, {});
    if (a.plain().empty() || a.plain().size() > 2) {
        throw ToolError("text needs a UTF-8 text file and, unless it is to be replaced, an output");
    }
    const std::string& input = a.plain()[0];
    // With one name the input is also the output; it is read as a whole before it is replaced.
    const std::string& output = a.plain().size() == 2 ? a.plain()[1] : input;
    const TextConversion converted = utf8_to_cp437(read_whole_file(input));
    for (const auto& p : converted.problems) {
        std::printf("%s:%d: cannot convert: %s\n", input.c_str(), p.line, p.what.c_str());
    }
    // Checks the converted bytes, not the UTF-8 source, so the findings carry the output's name.
    const std::vector<Finding> layout = check_text_file(output, converted.cp437);
    for (const Finding& f : layout) {
        std::printf("%s\n", format_finding(f).c_str());
    }
    // Written even when characters were replaced or the layout has findings; only the messages and
    // status 1 tell of them.
    write_file_atomically(output, converted.cp437);
    // The string behind the last c_str() is a temporary that lives until this call ends, so it
    // cannot be moved into a pointer variable before it.
    std::printf(
        "%s: code page 437 with CR LF line ends, from %s%s\n", output.c_str(), input.c_str(),
        converted.problems.empty()
            ? ""
            : (", " + std::to_string(converted.problems.size()) + " characters replaced by '?'")
                  .c_str());
    return converted.problems.empty() && layout.empty() ? 0 : 1;
}

} // namespace tool
