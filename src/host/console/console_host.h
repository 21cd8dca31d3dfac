// The console host: the kiosk full screen on a machine with no desktop, straight on
// the monitor through the kernel's mode setting, with the console's mice, touch
// screens, tablets and keyboards.
#pragma once

#include <memory>
#include <string>

#include "platform/host.h"

namespace host {

// nullptr, with the line to give in error, when no display can be opened.
std::unique_ptr<pc::Host> open_console_host(std::string& error);

} // namespace host
