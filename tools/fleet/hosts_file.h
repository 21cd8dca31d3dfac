// The list of kiosk machines that vgakiosk-tool fleet asks: one ssh destination a
// line, as the operator's ssh takes it (host, user@host, or a Host of
// ~/.ssh/config); blank lines and lines from '#' are skipped.
#pragma once

#include <string>
#include <vector>

namespace tool {

// Throws ToolError naming the file and line of a destination that ssh would take
// for an option (from '-') or that holds a space or a control character.
std::vector<std::string> read_hosts_file(const std::string& path);

} // namespace tool
