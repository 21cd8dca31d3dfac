// A directory written whole or not at all, such as a build's OUT_DIR: its new
// contents are made in a staging directory beside it, synced to disk, and put in
// its place in one step, so that a reader, or a machine that loses power, finds the
// old contents or the new ones. One writer at a time holds its lock.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/directory_lock.h"

namespace tool {

class DirectoryReplacement {
  public:
    // Plans the replacement of out: a directory, a name not yet taken, or a symlink
    // to a directory, whose link is then switched to a new sibling of its target.
    // Before anything is made it refuses (ToolError) a place where the new contents
    // cannot be put in one step: a directory whose parent is not writable, a mount
    // point, a symlink that leads nowhere; and it takes the lock (a file .NAME.lock
    // beside out while it works), refusing while work says it holds it. Stale staging directories
    // of interrupted writers, whose process is gone, are removed, and named in
    // swept().
    DirectoryReplacement(const std::filesystem::path& out, const std::string& work);
    // Removes the staging directory unless committed.
    ~DirectoryReplacement();
    DirectoryReplacement(const DirectoryReplacement&) = delete;
    DirectoryReplacement& operator=(const DirectoryReplacement&) = delete;

    // Where the new contents go; made by the constructor.
    const std::filesystem::path& staging() const { return staging_; }
    // The directory that holds the old contents (a symlink's target), if any.
    const std::filesystem::path& existing() const { return real_; }
    const std::vector<std::string>& swept() const { return swept_; }

    // Syncs the staging directory and puts it in place; the old contents are removed.
    void commit();

  private:
    std::filesystem::path out_, real_, staging_;
    std::optional<std::filesystem::path> link_target_; // the symlink's text, when out is one
    std::optional<DirectoryLock> lock_;
    std::vector<std::string> swept_;
    bool committed_ = false;
};

} // namespace tool
