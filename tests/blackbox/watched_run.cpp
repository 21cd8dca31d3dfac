/*
 * Starts the headless program as a child and answers questions about it from the lines of its
 * /proc status file. The two queries only look; it is running(), called in the waiting loop, that
 * reads output and notices the end.
 */
#include "blackbox/watched_run.h"

#include <signal.h>

#include <fstream>
#include <thread>

namespace blackbox {

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> headless_command(const KioskDir& dir, const std::string& script,
                                          const std::vector<std::string>& arguments) {
    return command_line(VGAKIOSK_BINARY, headless_arguments(dir, script, arguments));
}

// The line "Field:\tvalue..." of /proc/PID/status without its name, or nullopt.
std::optional<std::string> status_line(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);) {
        // The colon is part of the comparison, so a field never matches a longer name that starts
        // with it.
        if (line.compare(0, field.size() + 1, field + ":") == 0) {
            return line.substr(field.size() + 1);
        }
    }
    return std::nullopt;
}

} // namespace

WatchedRun::WatchedRun(const KioskDir& dir, const std::string& script,
                       const std::vector<std::string>& arguments)
    : child_(headless_command(dir, script, arguments), dir.path().string()) {}

std::optional<long> WatchedRun::status_kb(const std::string& field) const {
    if (child_.ended()) {
        return std::nullopt; // the number may belong to another process by now
    }
    const std::optional<std::string> value = status_line(pid(), field);
    if (!value) {
        return std::nullopt;
    }
    // stol skips the blanks in front and stops at the unit: "\t  5120 kB" gives 5120.
    return std::stol(*value);
}

bool WatchedRun::catches_sigint() const {
    if (child_.ended()) {
        return false;
    }
    const std::optional<std::string> mask = status_line(pid(), "SigCgt");
    // The mask is hexadecimal with signal n at bit n - 1, so SIGINT, signal 2, is the bit of value
    // 2.
    return mask && (std::stoull(*mask, nullptr, 16) & (1ull << (SIGINT - 1))) != 0;
}

bool WatchedRun::wait_until_catching_sigint(std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + hang_limit(timeout);
    while (running()) {
        if (catches_sigint()) {
            return true;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::yield();
    }
    // The child has ended, so true does not promise that it still runs.
    return true;
}

RunResult WatchedRun::finish(std::chrono::milliseconds timeout) {
    return blackbox::finish(child_, timeout);
}

} // namespace blackbox
