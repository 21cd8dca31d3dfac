#include "support/interruption.h"

#include <csignal>
#include <exception>

namespace tool {

namespace {

volatile std::sig_atomic_t caught = 0;
struct sigaction old_int {
}, old_term{};

void note_signal(int signal_number) {
    caught = signal_number;
}

} // namespace

InterruptGuard::InterruptGuard() {
    caught = 0;
    struct sigaction action {};
    action.sa_handler = note_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &old_int);
    sigaction(SIGTERM, &action, &old_term);
}

InterruptGuard::~InterruptGuard() {
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGTERM, &old_term, nullptr);
    // A signal that came after the last check, when the work was whole: it ends the
    // process now, as it was meant to. While Interrupted unwinds, main raises it.
    if (caught != 0 && std::uncaught_exceptions() == 0) {
        std::raise(caught);
    }
}

void throw_if_interrupted() {
    if (caught != 0) {
        throw Interrupted(caught);
    }
}

} // namespace tool
