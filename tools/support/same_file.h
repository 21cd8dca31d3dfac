// A command that reads one file and writes another must not be given one file
// twice: the write would destroy what it reads.
#pragma once

#include <string>

namespace tool {

// Throws ToolError when output exists and is input itself: the same device and
// inode, so also through a symlink or a hard link.
void refuse_same_file(const std::string& input, const std::string& output);

} // namespace tool
