// A source folder is built by reading its files by name, not through descriptors
// as a built kiosk is copied: someone who could rename what is on the way to them
// while the build reads could make it read a file of theirs choosing. So deploy
// builds a source only when no one but root and the one who deploys can change a
// directory on the way to it or in it.
#pragma once

#include <filesystem>

namespace tool {

// Throws ToolError naming the first directory that someone else can change: one
// owned by another user, or writable by its group or by all (a directory on the way
// to the source may be writable by all when it is sticky, as /tmp is: then no one
// else may rename what is in it).
void refuse_source_others_can_change(const std::filesystem::path& source);

} // namespace tool
