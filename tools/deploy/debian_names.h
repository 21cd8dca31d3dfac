// The names and versions of Debian packages, as dpkg takes them: a content package's
// name and version are written into its control file, its maintainer scripts and
// every deployed kiosk's kiosk.env, so only what Debian allows is let through.
#pragma once

#include <string>

namespace tool {

// Throws ToolError, saying what Debian allows, for a name that is not a Debian
// package name: two or more of a-z 0-9 + - ., starting with a letter or digit.
void check_package_name(const std::string& name);

// Throws ToolError for a version that dpkg would not take: [EPOCH:]UPSTREAM[-REVISION],
// the upstream part starting with a digit.
void check_package_version(const std::string& version);

} // namespace tool
