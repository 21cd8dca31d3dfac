#include "support/durable_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "support/tool_error.h"

namespace tool {

namespace fs = std::filesystem;

namespace {

// Opens the directory and hands it to sync (fsync: the directory's own entries;
// syncfs: all of the file system that holds it).
void sync_by(const fs::path& directory, int (*sync)(int)) {
    const int fd = ::open(directory.c_str(), O_DIRECTORY | O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        throw ToolError(directory.string() + ": cannot sync to disk: " + std::strerror(errno));
    }
    const int result = sync(fd);
    const int error = errno;
    ::close(fd);
    if (result != 0) {
        throw ToolError(directory.string() + ": cannot sync to disk: " + std::strerror(error));
    }
}

} // namespace

void sync_directory(const fs::path& directory) {
    sync_by(directory, ::fsync);
}

// One syncfs of the file system that holds root writes every file and directory of
// the tree at once: a kiosk of tens of thousands of files would otherwise wait for as
// many flushes of the disk, one at a time.
void sync_tree(const fs::path& root) {
    sync_by(root, ::syncfs);
}

void write_file_durably(const fs::path& path, const std::string& text) {
    std::string temp = path.string() + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        throw ToolError(path.string() + ": cannot write: " + std::strerror(errno));
    }
    std::size_t done = 0;
    bool ok = ::fchmod(fd, 0644) == 0;
    while (ok && done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        ok = n >= 0 || errno == EINTR;
        done += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    ok = ok && ::fsync(fd) == 0;
    const int error = errno;
    ok = ::close(fd) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        const std::string why = std::strerror(ok ? errno : error);
        ::unlink(temp.c_str());
        throw ToolError(path.string() + ": cannot write: " + why);
    }
    sync_directory(path.parent_path().empty() ? fs::path(".") : path.parent_path());
}

void switch_symlink(const fs::path& link, const fs::path& target) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(link, error);
    if (fs::exists(status) && !fs::is_symlink(status)) {
        throw ToolError(link.string() + ": is not a symlink; move it away first, it is not "
                                        "replaced");
    }
    const fs::path parent = link.parent_path().empty() ? fs::path(".") : link.parent_path();
    const fs::path fresh =
        parent / ("." + link.filename().string() + ".switch-" + std::to_string(::getpid()));
    fs::remove(fresh, error);
    if (::symlink(target.c_str(), fresh.c_str()) != 0 ||
        std::rename(fresh.c_str(), link.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        fs::remove(fresh, error);
        throw ToolError(link.string() + ": cannot point it at " + target.string() + ": " + why);
    }
    sync_directory(parent);
}

} // namespace tool
