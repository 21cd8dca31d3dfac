#include "support/test_host.h"

#include "platform/adapter.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/interrupt.h"
#include "platform/memory.h"
#include "platform/mouse_driver.h"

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
    pc::reset_adapter(vga);
    pc::reset_console();
    pc::reset_interrupts();
    pc::reset_mouse_driver();
    pc::clear_allocation_faults();
    pc::file_close_all();
    return host;
}

} // namespace testing_support
