#include "platform/host.h"

#include <cassert>
#include <cstdlib>

namespace pc {

namespace {
Host* attached = nullptr;
}

void attach_host(Host& host) {
    attached = &host;
}

Host& host() {
    assert(attached != nullptr);
    return *attached;
}

void power_off(int status) {
    host().power_off(status);
    std::abort(); // a host's power_off does not return
}

} // namespace pc
