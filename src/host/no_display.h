// The line a host gives when it has no display to show the kiosk on.
#pragma once

#include <string>

namespace host {

// "no display can be opened (WHY); use --headless ...", on one line whatever why holds.
std::string no_display(const std::string& why);

} // namespace host
