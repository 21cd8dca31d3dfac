// What the tests of vgakiosk-tool share beside the harness: writing the files it is
// given, and looking for what it says.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "blackbox/harness.h"

namespace blackbox {

void write_file(const std::filesystem::path& path, const std::string& bytes);

bool contains(const std::string& text, const std::string& part);

} // namespace blackbox
