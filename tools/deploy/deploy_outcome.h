// The outcome of the last deploy that restarted the service, in
// /srv/vgakiosk/last-deploy.json, for vgakiosk-tool status and the operator:
//   {"time": "2027-01-01T18:00:00Z", "kiosk": "vgakiosk-kiosk-demo 1.2 (kiosk-...)",
//    "up": false, "reason": "it ended (exit-code, exit status 1): ...",
//    "shown": "vgakiosk-kiosk-demo 1.1 (kiosk-...)"}
// "kiosk" is the one deployed (its package and version when it came from one), "up"
// whether it came up, "reason" why not, and "shown" the kiosk on the screen after it
// (the one rolled back to, when it did not come up).
#pragma once

#include <filesystem>
#include <string>

namespace tool {

inline constexpr const char* OUTCOME_FILE = "last-deploy.json";

struct DeployOutcome {
    std::string kiosk;
    bool up = true;
    std::string reason;
    std::string shown;
};

// Written whole, over the last one. Throws ToolError.
void record_outcome(const std::filesystem::path& root, const DeployOutcome& outcome);

} // namespace tool
