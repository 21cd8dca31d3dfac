#include "support/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "support/tool_error.h"

namespace tool {

namespace {

// The lock file at path is still the one fd has open: its holder removes it before
// letting go, so a lock taken on a file already removed is no lock at all.
bool still_there(int fd, const std::filesystem::path& path) {
    struct stat held {
    }, named{};
    return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

} // namespace

DirectoryLock::DirectoryLock(const std::filesystem::path& file, const std::string& holder)
    : file_(file) {
    for (;;) {
        fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd_ < 0) {
            throw ToolError(file.string() + ": cannot lock: " + std::strerror(errno));
        }
        if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd_);
            if (error == EWOULDBLOCK) {
                throw ToolError(holder + " is running (it holds " + file.string() +
                                "); try again when it has ended");
            }
            throw ToolError(file.string() + ": cannot lock: " + std::strerror(error));
        }
        if (still_there(fd_, file)) {
            return;
        }
        ::close(fd_);
    }
}

DirectoryLock::~DirectoryLock() {
    ::unlink(file_.c_str()); // while held, so that no one locks the name in between
    ::close(fd_);
}

} // namespace tool
