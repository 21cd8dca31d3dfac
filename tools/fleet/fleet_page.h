// One HTML page of every kiosk machine: its name, what its status says (the kiosk
// and its version, the service up or not and since when, restarts, the opening
// hours), and the picture its screen shows; a machine that did not answer is shown
// so, with the reason.
#pragma once

#include <string>
#include <vector>

#include "fleet/fleet_query.h"

namespace tool {

// Writes out_dir/index.html and a PNG for each machine's screen (screen-N.png, N
// its line among the hosts), each whole; a machine's PNG of an earlier run goes
// when it brought none this time. Returns the page's path. Throws ToolError.
std::string write_fleet_page(const std::vector<HostAnswer>& answers, const std::string& out_dir,
                             const std::string& when);

} // namespace tool
