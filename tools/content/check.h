// Reading a kiosk's catalogue and files the way the kiosk will, and telling its
// operator, line by line, everything that will go wrong or surprise.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "content/findings.h"

namespace tool {

struct KioskFiles {
    std::string directory = ".";        // where the kiosk runs; relative names start here
    std::string map;                    // the kiosk's first argument
    std::string catalogue;              // its second
    std::optional<std::string> adapter; // its third, when given: adds what it shows
};

struct CheckReport {
    std::vector<Finding> findings;
    int entries = 0; // read before any error that stops the kiosk's reading
    int places = 0;  // runs of consecutive entries with equal rectangles
    int errors() const;
    int warnings() const;        // notes are neither
    bool fails_to_start() const; // an error ends the kiosk before its browser is shown
};

CheckReport check_kiosk(const KioskFiles& files);

// 0 when the kiosk will run cleanly, 1 when it has warnings, 2 when it has errors: it
// will not start, or it runs with a fault.
int exit_status(const CheckReport& report);

// The closing line: counts and what they mean.
std::string summary(const KioskFiles& files, const CheckReport& report);

} // namespace tool
