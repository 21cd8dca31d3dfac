// A host for in-process tests: a virtual clock that advances 1 ms at each poll, like
// the headless host's, and an end of the process that throws instead of exiting.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/host.h"

namespace testing_support {

// Thrown where the process would end.
struct ProgramEnded {
    int status;
};

class TestHost : public pc::Host {
  public:
    void poll() override;
    std::uint64_t elapsed_ms() override { return now_ms; }
    void wait_for_key() override { poll(); }
    [[noreturn]] void power_off(int status) override;

    std::uint64_t now_ms = 0;
    std::uint64_t polls = 0;
    // Runs at every poll, after the clock has advanced: the test's input.
    std::function<void(TestHost&)> on_poll;
};

// Attaches a fresh test host and puts every platform model back to power-up.
TestHost& fresh_machine(bool vga = true);

} // namespace testing_support
