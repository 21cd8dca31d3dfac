// The tool's command lines. One command's options and arguments are declared once on
// a CommandLine, so that parsing and the command's --help come from the same
// declarations:
//
//     CommandLine line("check", "Reads the catalogue as the kiosk does ...");
//     line.add_option("--dir", directory, "the kiosk's directory");
//     line.add_option("MAP", map, "the map's raw file").required();
//     if (!line.parse(args)) {
//         return 0; // --help was asked for and printed
//     }
//
// CLI11 parses them all, in command_line.cpp alone: its header costs seconds of
// compiling in every file that includes it.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "cli/commands.h"
#include "support/tool_error.h"

namespace CLI {
class App;
class Option;
} // namespace CLI

namespace tool {

// A wrong option or a wrong number of arguments; the message says where to look.
struct UsageError : ToolError {
    explicit UsageError(const std::string& what) : ToolError(what + "; see --help") {}
};

// An option or argument just declared, for what more is said of it.
class Declared {
  public:
    Declared& required();
    // The value's name in --help, such as DIR.
    Declared& type_name(const std::string& name);
    // Values outside lowest..highest are refused.
    Declared& range(int lowest, int highest);

  private:
    friend class CommandLine;
    explicit Declared(CLI::Option* option) : option_(option) {}
    CLI::Option* option_;
};

class CommandLine {
  public:
    CommandLine(const std::string& name, const std::string& description);
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // An option ("--name") or an argument ("NAME", in the order declared).
    Declared add_option(const std::string& name, std::string& value, const std::string& help);
    Declared add_option(const std::string& name, std::size_t& value, const std::string& help);
    void add_flag(const std::string& name, bool& value, const std::string& help);

    // Parses args into what was declared. False when --help was given: the command's
    // help is printed and the command does nothing else. Throws UsageError.
    bool parse(const Args& args);

    // Whether the option or argument was on the command line.
    bool given(const std::string& name) const;

  private:
    std::unique_ptr<CLI::App> app_;
};

// The tool's own command line: its options, then the command and its arguments.
struct ToolLine {
    bool help = false;    // --help was given
    bool version = false; // --version was given
    Args command;         // the command and its arguments, empty when none is given
    std::string help_text;
};

// The texts of the tool's --help.
struct ToolHelp {
    std::string usage;
    std::string description;
    std::string footer;
};

// Parses the tool's options up to the command. Throws UsageError.
ToolLine parse_tool_line(int argc, char** argv, const ToolHelp& help);

} // namespace tool
