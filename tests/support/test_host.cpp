/*
 * Keeps a single static host, which fresh_machine clears, callback included, before the machine is
 * reset; references from earlier calls therefore name the same host.
 */
#include "support/test_host.h"

#include "platform/machine.h"

namespace testing_support {

void TestHost::poll() {
    ++now_ms;
    ++polls;
    if (on_poll) {
        on_poll(*this);
    }
}

void TestHost::power_off(int status) {
    throw ProgramEnded{status};
}

TestHost& fresh_machine(bool vga) {
    static TestHost host;
    host = TestHost{};
    pc::attach_host(host);
    pc::reset_machine(vga);
    return host;
}

} // namespace testing_support
