// One writer at a time: an exclusive flock on a lock file, held while the object
// lives and let go by the system when the process ends in any way. The file is
// removed when the lock is let go; one left by a process that ended otherwise is
// taken over.
#pragma once

#include <filesystem>
#include <string>

namespace tool {

class DirectoryLock {
  public:
    // Takes the lock on file (made when missing), or throws ToolError saying that
    // holder ("another build of OUT_DIR") has it.
    DirectoryLock(const std::filesystem::path& file, const std::string& holder);
    ~DirectoryLock();
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

  private:
    std::filesystem::path file_;
    int fd_ = -1;
};

} // namespace tool
