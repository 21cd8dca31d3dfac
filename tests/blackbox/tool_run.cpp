/*
 * Writes test files byte for byte, replacing earlier content, and answers plain substring searches
 * without patterns.
 */
#include "blackbox/tool_run.h"

#include <fstream>

namespace blackbox {

void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

} // namespace blackbox
