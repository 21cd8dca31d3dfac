// Names and places of files the tools make.
#pragma once

#include <filesystem>
#include <string>

namespace tool {

// path is directory or lies under it; both absolute and resolved (canonical).
bool lies_within(const std::filesystem::path& path, const std::filesystem::path& directory);

// "BASE-YYYYMMDD-HHMMSS" in UTC, with "-2", "-3"... where that is taken in directory.
std::string stamped_name(const std::filesystem::path& directory, const std::string& base);

} // namespace tool
