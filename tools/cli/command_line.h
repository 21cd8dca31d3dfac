// One command's options and arguments, declared once on a CLI11 app, so that parsing
// and the command's --help come from the same declarations:
//
//     CommandLine line("check", "Reads the catalogue as the kiosk does ...");
//     line.app.add_option("--dir", directory, "the kiosk's directory");
//     line.app.add_option("MAP", map, "the map's raw file")->required();
//     if (!line.parse(args)) {
//         return 0; // --help was asked for and printed
//     }
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "cli/commands.h"
#include "support/tool_error.h"

namespace tool {

// A wrong option or a wrong number of arguments; the message says where to look.
struct UsageError : ToolError {
    explicit UsageError(const std::string& what) : ToolError(what + "; see --help") {}
};

class CommandLine {
  public:
    CommandLine(const std::string& name, const std::string& description);

    // Parses args into what app declares. False when --help was given: the command's
    // help is printed and the command does nothing else. Throws UsageError.
    bool parse(const Args& args);

    CLI::App app;
};

} // namespace tool
