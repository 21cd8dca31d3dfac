// The host options that come before the program's own arguments.
#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/memory.h"

namespace host {

struct Options {
    bool headless = false;
    bool fullscreen = false;
    bool no_mouse = false;
    bool no_vga = false;
    std::string input; // the script, headless only
    std::string trace;
    std::vector<std::pair<pc::AllocSite, unsigned>> failing_allocations;
    std::vector<char*> program_arguments; // the program's name, then what follows the options
};

// The options, or the one-line reason why the host cannot start.
std::variant<Options, std::string> parse_options(int argc, char** argv);

} // namespace host
