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

// What a finding is about, where a caller tells it in its own words (build names
// places by the manifest's names rather than the catalogue's entries).
enum class FindingKind {
    general,
    outline_outside_map, // an outline that reaches beyond the map
    shared_bound,        // places that share a bound
    outline_overlap,     // outlines that overlap
};

struct Finding {
    std::string file;
    int line; // 0: the file as a whole
    Severity severity;
    std::string message;
    FindingKind kind = FindingKind::general;
    bool stops_start = false; // an error that ends the kiosk before its browser is shown
};

// "file:line: warning: message", as compilers write them (error, warning, note).
std::string format_finding(const Finding& finding);

} // namespace tool
