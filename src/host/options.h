// The host options that come before the program's own arguments.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/memory.h"

namespace host {

struct Options {
    bool help = false;    // print the usage and end, status 0
    bool version = false; // print the name and version and end, status 0
    bool headless = false;
    bool fullscreen = false;
    bool console = false; // the console host: straight on the monitor, no desktop
    bool no_mouse = false;
    bool no_vga = false;
    std::string input;         // the script, headless only
    std::string exit_snapshot; // headless: what the screen shows when the program ends
    std::string trace;
    std::vector<std::pair<pc::AllocSite, unsigned>> failing_allocations;
    std::vector<char*> program_arguments; // the program's name, then what follows the options
};

} // namespace host
