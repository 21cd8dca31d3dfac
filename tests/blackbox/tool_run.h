// What the tests of vgakiosk-tool share: running it in a directory, and reading and
// writing the files it is given and makes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "blackbox/harness.h"

namespace blackbox {

// vgakiosk-tool with arguments, run in dir.
RunResult run_tool(const KioskDir& dir, const std::vector<std::string>& arguments);

// A file's bytes; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);

bool contains(const std::string& text, const std::string& part);

} // namespace blackbox
