#include "support/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "support/tool_error.h"

namespace tool {

namespace {

std::string reason() {
    return std::strerror(errno);
}

} // namespace

void write_file_atomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::string temp = path + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        throw ToolError(path + ": cannot write: " + reason());
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            const std::string why = reason();
            ::close(fd);
            ::unlink(temp.c_str());
            throw ToolError(path + ": cannot write: " + why);
        }
        done += static_cast<std::size_t>(n);
    }
    // mkstemp makes the file private; a kiosk file is an ordinary readable file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    if (::close(fd) != 0 || std::rename(temp.c_str(), path.c_str()) != 0) {
        const std::string why = reason();
        ::unlink(temp.c_str());
        throw ToolError(path + ": cannot write: " + why);
    }
}

void write_file_atomically(const std::string& path, const std::string& text) {
    write_file_atomically(
        path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string read_whole_file(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        throw ToolError(path + ": cannot read: it is a directory");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw ToolError(path + ": cannot read: " + reason());
    }
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) {
        throw ToolError(path + ": cannot read: " + reason());
    }
    return content.str();
}

} // namespace tool
