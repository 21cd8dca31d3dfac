// The link between the modelled PC and whoever runs it. The machine asks its host
// for time, lets it feed input, and hands it the end of the process; it knows
// nothing else about the host.
#pragma once

#include <cstdint>

namespace pc {

class Host {
  public:
    virtual ~Host() = default;

    // A key test, a clock reading or a mouse driver reading is about to answer:
    // the host brings its input up to date (and, for a virtual clock, lets time pass).
    virtual void poll() = 0;

    // Milliseconds since the machine was switched on.
    virtual std::uint64_t elapsed_ms() = 0;

    // A blocking key read found the keyboard queue empty: wait a moment for input.
    virtual void wait_for_key() = 0;

    // The process ends with this exit status. Standard output is already flushed.
    [[noreturn]] virtual void power_off(int status) = 0;
};

// The host that runs the machine; one at a time, attached before the program starts.
void attach_host(Host& host);
Host& host();

// Ends the process through the attached host.
[[noreturn]] void power_off(int status);

} // namespace pc
