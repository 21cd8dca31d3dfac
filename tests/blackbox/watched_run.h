// The built vgakiosk run headless as a child that the test watches while it runs:
// its memory figures from /proc, the files it has written, a Ctrl-C from outside.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "blackbox/harness.h"

namespace blackbox {

class WatchedRun {
  public:
    // Starts vgakiosk --headless --input SCRIPT followed by arguments, in dir, the
    // script written into dir as "input.script".
    WatchedRun(const KioskDir& dir, const std::string& script,
               const std::vector<std::string>& arguments);
    // The child is killed if it still runs at the end.

    pid_t pid() const { return child_.pid(); }

    // Reads what the child has written so far and reaps it if it has ended; true while
    // it runs.
    bool running() { return child_.running(); }

    // A field of /proc/PID/status in kB ("VmRSS", "VmHWM"), nullopt once it has gone.
    std::optional<long> status_kb(const std::string& field) const;

    // The child has installed its own SIGINT handler (SigCgt), so that a Ctrl-C from
    // now on reaches the program rather than ending the process outright.
    bool catches_sigint() const;

    // Waits, reading output, until the child catches SIGINT or has ended; false if
    // neither happens within timeout.
    bool wait_until_catching_sigint(std::chrono::milliseconds timeout);

    void send(int signal) const { child_.send(signal); }

    // Waits for the end, reading output; a child still running after timeout is
    // killed and the result says it timed out.
    RunResult finish(std::chrono::milliseconds timeout = DEFAULT_TIMEOUT);

  private:
    tool::ChildProcess child_;
};

} // namespace blackbox
