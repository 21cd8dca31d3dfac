// A content package's name and version, made from the kiosk's name and the time.
#pragma once

#include <ctime>
#include <string>

namespace tool {

inline constexpr const char* PACKAGE_PREFIX = "vgakiosk-kiosk-";

// "vgakiosk-kiosk-" and the kiosk's name in Debian's letters: lower case, each run of
// other characters one '-' ("Merrow Isle" -> vgakiosk-kiosk-merrow-isle). Throws
// ToolError when nothing of the name is left.
std::string package_name_for(const std::string& kiosk_name);

// The version that grows by itself: the UTC date and time, YYYYMMDD.HHMMSS, which
// sorts after every earlier one as dpkg compares versions.
std::string automatic_version(std::time_t now);

} // namespace tool
