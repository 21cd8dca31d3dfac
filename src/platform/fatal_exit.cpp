#include "platform/fatal_exit.h"

#include <algorithm>
#include <vector>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/interrupt.h"
#include "platform/trace.h"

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
    pc::console_print(message);
    pc::file_close_all();
    pc::trace("exit %d", code);
    pc::power_off(code & 0xFF);
}

void on_interrupt() {
    pc::signal_ignore();
    fatal_exit("Program terminated by user...", 0);
}
