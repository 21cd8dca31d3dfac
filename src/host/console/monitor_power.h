// The monitor's power, through its connector's DPMS property: off outside the
// opening hours, so that it sleeps as it would for a screen saver, and on again.
// The kernel turns the property into the display controller's active state on the
// drivers that work that way (atomic mode setting).
#pragma once

#include <cstdint>
#include <string>

namespace host {

// False, with the reason, when the driver has no DPMS or refuses the change.
bool set_monitor_power(int fd, std::uint32_t connector, bool on, std::string& why);

} // namespace host
