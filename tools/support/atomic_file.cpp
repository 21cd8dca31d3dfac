/*
 * Replaces a file through a temporary one beside it, and reads a file into memory up to a limit.
 * The text overload passes its bytes to the byte overload, which resolves a symlink before it
 * picks the temporary name, so that the rename stays in the directory of the real file. Failures
 * are thrown as ToolError with the system's reason.
 */
#include "support/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "support/tool_error.h"

namespace tool {

namespace {

std::string reason() {
    return std::strerror(errno);
}

// Where a write to name lands: through a symlink, its target, so that the link stays
// a link.
std::string write_target(const std::string& name) {
    std::error_code error;
    if (!std::filesystem::is_symlink(name, error)) {
        return name;
    }
    const std::filesystem::path target = std::filesystem::canonical(name, error);
    return error ? name : target.string();
}

} // namespace

void write_file_atomically(const std::string& name, std::span<const std::uint8_t> bytes) {
    const std::string path = write_target(name);
    struct stat existing {};
    // Only a regular file passes on its mode; otherwise a umask of 022, for one, gives 0644.
    const bool rewrite = ::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    std::string temp = path + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        throw ToolError(path + ": cannot write: " + reason());
    }
    std::size_t done = 0;
    // write may take fewer bytes than asked: if 4 of 10 go, the next call starts at byte 4. An
    // empty span skips the loop and makes an empty file.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Kept before close and unlink, which may change errno.
            const std::string why = reason();
            ::close(fd);
            ::unlink(temp.c_str());
            throw ToolError(path + ": cannot write: " + why);
        }
        done += static_cast<std::size_t>(n);
    }
    // mkstemp makes the file private; a kiosk file is an ordinary readable file,
    // and a file rewritten keeps the mode its owner gave it.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, rewrite ? existing.st_mode & 07777 : 0666 & ~mask);
    // The rename comes last and only if close succeeds, so a write error reported late leaves the
    // old file in place.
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
    std::string content;
    std::vector<char> chunk(std::size_t{1} << 16);
    // The last, short chunk fails the read but still has a gcount: 70000 bytes come as 65536, then
    // 4464.
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
        content.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
        // Checked after each chunk, so content outgrows the limit by one chunk at most; a file of
        // exactly the limit passes.
        if (content.size() > READ_LIMIT_BYTES) {
            throw ToolError(path + ": not read: it holds more than " +
                            std::to_string(READ_LIMIT_BYTES >> 20) +
                            " MB, more than any picture, text or kiosk file");
        }
    }
    if (in.bad()) {
        throw ToolError(path + ": cannot read: " + reason());
    }
    return content;
}

} // namespace tool
