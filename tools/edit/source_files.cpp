/*
 * Gets from a name to a file in two stages: the text of the name is checked first, then links are
 * resolved and the result is compared with the resolved folder. Reads, writes and new photos all
 * pass through both stages, and the two writers repeat them after creating directories. No state
 * is kept between calls, so each one looks at the disk afresh. stamp_of takes a path as given, and
 * safe_photo_name works on text alone, so its result still has to go through add_photo to reach
 * the disk.
 */
#include "edit/source_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "support/atomic_file.h"
#include "support/content_hash.h"
#include "support/paths.h"
#include "support/tool_error.h"

namespace tool {

namespace fs = std::filesystem;

void check_relative_name(const std::string& name) {
    if (name.empty()) {
        throw ToolError("an empty file name");
    }
    if (name.front() == '/') {
        throw ToolError("'" + name + "' is absolute; only names inside the source folder");
    }
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '\\') {
            throw ToolError("'" + name + "' holds a control character or a backslash");
        }
    }
    std::size_t start = 0;
    // The bound is <= so that a trailing slash is caught: for "a/" the second round starts at 2,
    // the size of the name, and finds an empty part. For "a" start is 2 after the first round,
    // past the size of 1, and the loop ends.
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") {
            throw ToolError("'" + name + "' leads outside the source folder or has an empty part");
        }
        start = end + 1;
    }
}

fs::path path_in_folder(const fs::path& folder, const std::string& name) {
    check_relative_name(name);
    std::error_code error;
    // canonical needs the folder to exist and resolves its own links, so that both sides of the
    // comparison below are real paths.
    const fs::path top = fs::canonical(folder, error);
    if (error) {
        throw ToolError(folder.string() + ": " + error.message());
    }
    // weakly_canonical resolves the part that exists and keeps the rest as written, so a file
    // still to be created passes too. A name that resolves to the folder itself is refused, as it
    // is no file in it.
    const fs::path real = fs::weakly_canonical(top / name, error);
    if (error || !lies_within(real, top) || real == top) {
        throw ToolError("'" + name + "' leads outside the source folder");
    }
    return real;
}

std::string read_in_folder(const fs::path& folder, const std::string& name) {
    return read_whole_file(path_in_folder(folder, name).string());
}

void write_in_folder(const fs::path& folder, const std::string& name, const std::string& bytes) {
    const fs::path path = path_in_folder(folder, name);
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    // Checked again once the directories exist: a link made meanwhile must not lead out.
    if (path_in_folder(folder, name) != path) {
        throw ToolError("'" + name + "' changed while it was written");
    }
    write_file_atomically(path.string(), bytes);
}

FileStamp stamp_of(const fs::path& path) {
    FileStamp stamp;
    struct stat info {};
    // stat follows links, so the stamp is that of the file a link points to. A missing file gives
    // the default stamp, and two of those compare equal.
    if (::stat(path.c_str(), &info) != 0) {
        return stamp;
    }
    stamp.exists = true;
    stamp.size = static_cast<std::uintmax_t>(info.st_size);
    stamp.modified =
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    try {
        stamp.hash = content_hash(read_whole_file(path.string()));
    } catch (const ToolError&) {
        // A file that cannot be read counts as not existing but keeps its size and time, so its
        // stamp can still differ from that of a missing file.
        stamp.exists = false;
    }
    return stamp;
}

std::string safe_photo_name(const std::string& given, const std::string& extension) {
    std::string base = given.substr(
        given.find_last_of("/\\") == std::string::npos ? 0 : given.find_last_of("/\\") + 1);
    if (const std::size_t dot = base.rfind('.'); dot != std::string::npos) {
        base.resize(dot);
    }
    std::string safe;
    // Runs of other characters shrink to one '-': "Old Quay (2).JPG" with ".jpg" becomes
    // "old-quay-2-.jpg". Dots left in the base become '-' as well, and a name with nothing usable,
    // such as ".jpg", ends as "photo".
    for (const char c : base) {
        const auto u = static_cast<unsigned char>(c);
        const char kept = std::isalnum(u) || c == '_' ? static_cast<char>(std::tolower(u)) : '-';
        if (kept != '-' || safe.empty() || safe.back() != '-') {
            safe += kept;
        }
    }
    while (!safe.empty() && safe.front() == '-') {
        safe.erase(0, 1);
    }
    if (safe.size() > 60) {
        safe.resize(60);
    }
    return (safe.empty() ? std::string("photo") : safe) + extension;
}

std::string add_photo(const fs::path& folder, const std::string& name, const std::string& bytes) {
    const fs::path directory = path_in_folder(folder, "photos");
    std::error_code error;
    fs::create_directories(directory, error);
    if (path_in_folder(folder, "photos") != directory || !fs::is_directory(directory)) {
        throw ToolError("photos/ of the source folder is not a directory inside it");
    }
    // The name must hold a dot: without one, substr(dot) would throw std::out_of_range.
    const std::size_t dot = name.rfind('.');
    const std::string stem = name.substr(0, dot), extension = name.substr(dot);
    for (int n = 1; n < 10000; ++n) {
        const std::string candidate = n == 1 ? name : stem + "-" + std::to_string(n) + extension;
        const fs::path path = directory / candidate;
        // O_EXCL and O_NOFOLLOW: never onto a file or through a link that is there.
        const int fd =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            // The open itself decides whether a name is free, so two uploads of the same name at
            // once cannot both get it; the loser tries the next number.
            if (errno == EEXIST) {
                continue;
            }
            throw ToolError(path.string() + ": " + std::strerror(errno));
        }
        std::size_t written = 0;
        // write may take only part of the bytes, so the loop goes on from where it stopped. On
        // failure the partial file is removed, which also frees its name.
        while (written < bytes.size()) {
            const ssize_t n_written = ::write(fd, bytes.data() + written, bytes.size() - written);
            if (n_written <= 0) {
                ::close(fd);
                fs::remove(path, error);
                throw ToolError(path.string() + ": cannot be written");
            }
            written += static_cast<std::size_t>(n_written);
        }
        if (::fsync(fd) != 0 || ::close(fd) != 0) {
            fs::remove(path, error);
            throw ToolError(path.string() + ": cannot be written");
        }
        return "photos/" + candidate;
    }
    throw ToolError("no free name for " + name + " in photos/");
}

} // namespace tool
