// The program's messages on standard output that the tests expect exactly.
#pragma once

namespace blackbox {

constexpr const char* PROGRAM_TERMINATED = "Program terminated by user...";
constexpr const char* NO_MOUSE_NOTICE =
    "No mouse has been installed...\nPress any key to continue in DEMO MODE\n";

} // namespace blackbox
