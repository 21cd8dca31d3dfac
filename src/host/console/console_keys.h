// A key pressed on the console's keyboard (its XKB keysym, the text it types in the
// keyboard's layout, and Ctrl and Alt) as the PC's keyboard delivered it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "host/input_queue.h"

namespace host {

// With Ctrl or Alt held keys give nothing, Ctrl-C too: the keyboard of a kiosk is
// the visitors', and the interrupt, which ends the kiosk at once, is for its operator
// (SIGINT or SIGTERM from a terminal or systemd). The keys that give no text give
// their BIOS codes; the rest the text's code page 437 codes.
std::vector<HostInput> console_key_inputs(std::uint32_t keysym, std::string_view text, bool ctrl,
                                          bool alt);

} // namespace host
