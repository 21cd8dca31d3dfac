// A kiosk's directory copied for the service: every file and directory in it, with
// modes that let any user read it (the service runs as its own user).
#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace tool {

// Copies from into the new directory to: directories 0755, files 0644, a symlink as
// the file it leads to. Names in skip (relative to from's top) are left out. Refuses,
// with a ToolError naming it, a link that leads outside from or nowhere, a link to a
// directory and anything that is neither a file nor a directory.
void copy_kiosk_directory(const std::filesystem::path& from, const std::filesystem::path& to,
                          const std::set<std::string>& skip);

// Gives every directory under root mode 0755 and every file 0644.
void make_readable_by_all(const std::filesystem::path& root);

} // namespace tool
