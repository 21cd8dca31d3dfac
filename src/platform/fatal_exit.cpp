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
// Set while the way out runs its steps: a step that fails and takes the way out again
// (a fatal exit inside a fatal exit) must not run the steps once more. Its message
// and code are what the program ends with: the first call's message is printed only
// after its steps, so it never was.
bool exiting = false;

} // namespace

void at_fatal_exit(ShutdownStep step) {
    if (std::find(shutdown_steps.begin(), shutdown_steps.end(), step) == shutdown_steps.end()) {
        shutdown_steps.push_back(step);
    }
}

void fatal_exit(const char* message, std::int16_t code) {
    if (exiting) {
        console_print(message);
        file_close_all();
        trace("exit %d", code);
        power_off(code & 0xFF);
    }
    exiting = true;
    for (const ShutdownStep step : shutdown_steps) {
        step();
    }
    console_print(message);
    file_close_all();
    trace("exit %d", code);
    power_off(code & 0xFF);
}

void clear_shutdown_steps() {
    shutdown_steps.clear();
    exiting = false;
}

} // namespace pc
