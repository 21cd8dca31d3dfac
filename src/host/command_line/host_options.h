// Reading the host options from the command line, and the help that lists them
// (CLI11; the native program only).
#pragma once

#include <string>
#include <variant>

#include "host/options.h"

namespace host {

// The options, or the one-line reason why the host cannot start.
std::variant<Options, std::string> parse_options(int argc, char** argv);

// The usage, the program's arguments and the host options, as --help prints them.
std::string usage_text();

// A note for standard error when the program's first argument looks like a host
// option written with one dash (it is passed on, as every non-option is); else empty.
std::string one_dash_note(const Options& options);

} // namespace host
