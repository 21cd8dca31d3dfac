#include "support/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "support/tool_error.h"

namespace tool {

DirectoryLock::DirectoryLock(const std::filesystem::path& file, const std::string& holder) {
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
}

DirectoryLock::~DirectoryLock() {
    ::close(fd_);
}

} // namespace tool
