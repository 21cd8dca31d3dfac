// Asking each kiosk machine over ssh, side by side, for its status and its screen:
// the operator's own OpenSSH (BatchMode: keys as usual, never a password prompt;
// ConnectTimeout), each machine within a time limit of its own, so that one that
// does not answer holds up no other.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace tool {

struct HostAnswer {
    std::string host;
    bool answered = false; // its status came back
    std::string status;    // vgakiosk-tool status --json, as it printed it
    std::string screen;    // the PNG of vgakiosk-tool screenshot; empty when none came
    std::string problem;   // why it did not answer, or why there is no screen
    double seconds = 0;    // how long it took
};

struct FleetQuery {
    std::string ssh;                        // the ssh program
    std::chrono::milliseconds limit{20000}; // for each machine
    std::size_t side_by_side = 16;          // machines asked at once, at most
};

// What the machine runs, over ssh: the status, a line of its own, the PNG.
inline constexpr const char* SCREEN_MARK = "\n@@vgakiosk-screenshot@@\n";

std::vector<HostAnswer> ask_hosts(const std::vector<std::string>& hosts, const FleetQuery& query);

// The program of name in PATH; throws ToolError when there is none.
std::string find_program(const std::string& name);

} // namespace tool
