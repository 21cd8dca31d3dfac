// The console host: the kiosk full screen on a machine with no desktop, straight on
// the monitor through the kernel's mode setting, with the console's mice, touch
// screens, tablets and keyboards.
#pragma once

#include <memory>

#include "platform/host.h"

namespace host {

// The host, on the display there is; without one it waits for one, and the kiosk runs
// meanwhile.
std::unique_ptr<pc::Host> open_console_host();

} // namespace host
