// Ctrl-C and systemd's SIGTERM in the middle of writing something: while a guard
// lives, they only set a flag, and the work stops at its next check by throwing
// Interrupted, so that what it has half made is removed on the way out. main ends
// the process with the same signal after that.
#pragma once

#include "support/tool_error.h"

namespace tool {

struct Interrupted : ToolError {
    explicit Interrupted(int signal_number)
        : ToolError("interrupted; what was half made is removed"), signal(signal_number) {}
    int signal;
};

class InterruptGuard {
  public:
    InterruptGuard();
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;
};

// Throws Interrupted when SIGINT or SIGTERM came while a guard lives.
void throw_if_interrupted();

} // namespace tool
