/*
 * Splits an interrupt into a flag, set from a signal handler or the host, and a handler call made
 * later by interrupt_point in ordinary code. The flag holds no count, so several signals before
 * one point give a single call.
 */
#include "platform/interrupt.h"

#include <atomic>
#include <csignal>

namespace pc {

namespace {

std::atomic<bool> pending{false};
InterruptHandler installed = nullptr;
bool ignored = false;

static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void record_signal(int) {
    pending.store(true, std::memory_order_relaxed);
}

} // namespace

void record_os_interrupts() {
    struct sigaction action = {};
    action.sa_handler = record_signal;
    sigemptyset(&action.sa_mask);
    // System calls that can be restarted resume after the signal instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool signal_install(InterruptHandler handler) {
    if (handler == nullptr) {
        return false;
    }
    installed = handler;
    ignored = false;
    return true;
}

void signal_ignore() {
    ignored = true;
    pending.store(false, std::memory_order_relaxed);
}

void raise_interrupt() {
    pending.store(true, std::memory_order_relaxed);
}

void interrupt_point() {
    // With no handler installed the flag is left set, so the signal waits for one.
    if (installed == nullptr || ignored || !pending.load(std::memory_order_relaxed)) {
        return;
    }
    // Cleared before the call, so an interrupt point reached inside the handler does not start it
    // again for the same signal, while a new signal is kept.
    pending.store(false, std::memory_order_relaxed);
    installed();
}

void reset_interrupts() {
    pending.store(false, std::memory_order_relaxed);
    installed = nullptr;
    ignored = false;
}

} // namespace pc
