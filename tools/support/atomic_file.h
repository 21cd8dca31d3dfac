// Files are written whole or not at all: into a temporary file beside the target,
// which is then renamed over it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tool {

// A symlink is written through: its target is replaced, the link kept. A file
// replaced keeps its mode. Throws ToolError naming path when it cannot be written.
void write_file_atomically(const std::string& path, std::span<const std::uint8_t> bytes);
void write_file_atomically(const std::string& path, const std::string& text);

// More than any photograph, text or kiosk file that the tools are given: a larger
// input (a device such as /dev/zero, a file named by mistake) is refused, not read
// without end.
constexpr std::size_t READ_LIMIT_BYTES = std::size_t{256} << 20;

// The whole file; throws ToolError naming path when it cannot be read or holds more
// than READ_LIMIT_BYTES.
std::string read_whole_file(const std::string& path);

} // namespace tool
