// A kiosk's directory copied for the service: every file and directory in it, with
// modes that let any user read it (the service runs as its own user).
//
// The kiosk's directory may be writable by others than the one who deploys it, who
// may rename its entries while the copy runs. So it is opened once, and everything
// under it is reached through descriptors of what was opened: a directory is
// entered only as the directory it is (never through a symlink put in its place),
// a file is copied from the file opened, and a symlink of the kiosk is followed only
// beneath the kiosk's directory, by the kernel (openat2 with RESOLVE_BENEATH).
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/file_descriptor.h"

namespace tool {

// The kiosk's directory, as path names it now (a symlink on the way is followed:
// it is the deployer's own name for it). Throws ToolError.
FileDescriptor open_kiosk_directory(const std::filesystem::path& path);

struct TreeSize {
    std::uintmax_t bytes = 0;   // whole blocks
    std::uintmax_t entries = 0; // files and directories, the top one included
    bool operator==(const TreeSize&) const = default;
};

// The names in the directory opened as fd (named shown in messages), in byte order.
std::vector<std::string> names_in(const FileDescriptor& fd, const std::string& shown);

// What a copy of the kiosk opened as from takes on a file system of blocks of
// block bytes: each file rounded up to whole blocks, a block for each directory.
// Names in skip are left out. Refuses what copy_kiosk_directory refuses.
TreeSize copy_size(const FileDescriptor& from, const std::string& shown,
                   const std::set<std::string>& skip, std::uintmax_t block);

// What the tree under a directory takes on its disk, so what removing it frees.
TreeSize disk_usage(const std::filesystem::path& directory);

// Copies the kiosk opened as from (named shown in messages) into the new directory
// to: directories 0755, files 0644, a symlink as the file it leads to. Names in skip
// (relative to the kiosk's top) are left out. Refuses, with a ToolError naming it, a
// link that leads outside the kiosk or nowhere, a link to a directory, anything that
// is neither a file nor a directory, and an entry that changes kind while it is
// copied. Returns what the copy takes, counted as copy_size counts.
TreeSize copy_kiosk_directory(const FileDescriptor& from, const std::string& shown,
                              const std::filesystem::path& to, const std::set<std::string>& skip,
                              std::uintmax_t block);

// Gives every directory under root mode 0755 and every file 0644.
void make_readable_by_all(const std::filesystem::path& root);

} // namespace tool
