/*
 * Runs a pending interrupt and polls the host before reading the time, which is rounded down: 1999
 * ms gives 1.
 */
#include "platform/clock.h"

#include "platform/host.h"
#include "platform/interrupt.h"

namespace pc {

std::uint32_t clock_seconds() {
    interrupt_point();
    host().poll();
    return static_cast<std::uint32_t>(host().elapsed_ms() / 1000);
}

} // namespace pc
