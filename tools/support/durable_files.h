// Making a directory of files survive a power cut, and switching what a symlink
// points at in one step. A kiosk loses power at any moment: what it shows must always
// be an old whole set of files or a new whole one.
#pragma once

#include <filesystem>
#include <string>

namespace tool {

// Every file and directory under root, root itself included, on the disk before
// anything refers to it (a sync of the file system that holds it). Throws ToolError
// naming root when it cannot be synced.
void sync_tree(const std::filesystem::path& root);

// Writes text into path whole and on the disk: a temporary file beside it, synced,
// renamed over it, and the directory synced. Throws ToolError naming path.
void write_file_durably(const std::filesystem::path& path, const std::string& text);

// fsync of one directory: a rename or a new entry in it is on the disk.
void sync_directory(const std::filesystem::path& directory);

// Points the symlink link at target in one step: a new link beside it, renamed over
// the old one (or into place), then the directory synced. A reader sees the old
// target or the new one, never none. Refuses a link path that is something other
// than a symlink. Throws ToolError.
void switch_symlink(const std::filesystem::path& link, const std::filesystem::path& target);

} // namespace tool
