/*
 * Ends the program in a fixed order: registered steps, message, files, trace, power-off. The steps
 * come first so that what they undo, such as a display mode, is undone before the message is
 * printed.
 */
#include "platform/fatal_exit.h"

#include <algorithm>
#include <vector>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/trace.h"

namespace pc {

namespace {

std::vector<ShutdownStep> shutdown_steps;

} // namespace

void at_fatal_exit(ShutdownStep step) {
    if (std::find(shutdown_steps.begin(), shutdown_steps.end(), step) == shutdown_steps.end()) {
        shutdown_steps.push_back(step);
    }
}

void fatal_exit(const char* message, std::int16_t code) {
    for (const ShutdownStep step : shutdown_steps) {
        step();
    }
    console_print(message);
    file_close_all();
    trace("exit %d", code);
    // A negative code wraps into the range of an exit status: -1 becomes 255.
    power_off(code & 0xFF);
}

void clear_shutdown_steps() {
    shutdown_steps.clear();
}

} // namespace pc
