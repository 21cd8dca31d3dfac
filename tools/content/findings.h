// What the checks find: one line each, about a file and a line of it.
#pragma once

#include <string>
#include <vector>

namespace tool {

enum class Severity {
    note,    // what the kiosk will do, worth knowing, as intended
    warning, // the kiosk runs, but not as its operator will expect
    error,   // the kiosk ends with an error message
};

struct Finding {
    std::string file;
    int line; // 0: the file as a whole
    Severity severity;
    std::string message;
};

// "file:line: warning: message", as compilers write them (error, warning, note).
std::string format_finding(const Finding& finding);

} // namespace tool
