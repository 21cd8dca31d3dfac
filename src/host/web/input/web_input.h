// The page's keys as the PC's keyboard delivered them.
#pragma once

#include <string_view>
#include <vector>

#include "host/input_queue.h"

namespace host {

// The keys of a DOM keyboard event as the PC's keyboard delivered them: the codes to
// queue (an extended key gives 0 and its scan code), nothing for keys the PC had no
// code for. Ctrl-C is the interrupt instead, see is_ctrl_c.
std::vector<KeyInput> pc_keys_of(std::string_view dom_key, bool ctrl, bool alt, bool meta);
bool is_ctrl_c(std::string_view dom_key, bool ctrl);

} // namespace host
