/*
 * Collects a directory's new contents in a staging directory beside the real one and renames them
 * into place. The constructor refuses places where that cannot work, takes the lock, sweeps what
 * ended processes left and makes staging_ empty. The new contents must be in staging_ before
 * commit(); without a commit the destructor throws them away.
 */
#include "support/directory_replacement.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "support/durable_files.h"
#include "support/paths.h"
#include "support/tool_error.h"

namespace tool {

namespace fs = std::filesystem;

namespace {

// The process number follows it: for out "kiosk" and process 4321 the staging directory is
// ".kiosk.building-4321".
constexpr const char* BUILDING = ".building-";

fs::path parent_of(const fs::path& path) {
    // A bare name such as "kiosk" has an empty parent path, which access and directory_iterator
    // could not use.
    return path.parent_path().empty() ? fs::path(".") : path.parent_path();
}

void refuse_unwritable(const fs::path& directory, const fs::path& out) {
    std::error_code error;
    // A directory that does not exist yet passes, as the constructor creates it afterwards.
    if (fs::exists(directory, error) && ::access(directory.c_str(), W_OK) != 0) {
        throw ToolError(out.string() + ": its new contents are made beside it in " +
                        directory.string() + " and renamed into place, but " + directory.string() +
                        " is not writable; nothing was converted. Write it where the "
                        "directory above is writable (on a kiosk machine, build elsewhere "
                        "and use 'vgakiosk-tool deploy')");
    }
}

void refuse_mount_point(const fs::path& directory) {
    struct stat self {
    }, above{};
    // A mounted directory has another device number than its parent; the root is its own parent,
    // so there the inodes match.
    if (::stat(directory.c_str(), &self) == 0 && ::stat((directory / "..").c_str(), &above) == 0 &&
        (self.st_dev != above.st_dev || self.st_ino == above.st_ino)) {
        throw ToolError(directory.string() +
                        ": is a mount point, which a rename cannot replace; nothing was "
                        "converted. Write into a directory inside it");
    }
}

bool process_gone(const std::string& pid_text) {
    // Anything but digits counts as not gone, so a name ending in "4321.old" is left alone.
    if (pid_text.empty() || pid_text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    // Signal 0 only asks whether the process exists. EPERM means that it does, under another user,
    // so ESRCH alone counts as gone.
    return ::kill(static_cast<pid_t>(std::stol(pid_text)), 0) != 0 && errno == ESRCH;
}

} // namespace

DirectoryReplacement::DirectoryReplacement(const fs::path& out, const std::string& work)
    : out_(out), real_(out) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(out_, error);
    if (fs::is_symlink(status)) {
        link_target_ = fs::read_symlink(out_);
        real_ = fs::canonical(out_, error);
        if (error || !fs::is_directory(real_, error)) {
            throw ToolError(out_.string() + ": a symlink to " + link_target_->string() +
                            ", which is no directory; nothing was converted");
        }
        // commit() replaces the link in its own directory, which can be another than the target's,
        // so both must be writable.
        refuse_unwritable(parent_of(out_), out_);
    } else if (fs::exists(status)) {
        refuse_mount_point(real_);
    }
    const fs::path beside = parent_of(real_);
    refuse_unwritable(beside, out_);
    fs::create_directories(beside);
    // Taken before the sweep and the staging directory, so that a second run for the same out_
    // stops before it touches either.
    lock_.emplace(parent_of(out_) / ("." + out_.filename().string() + ".lock"), work);

    const std::string prefix = "." + out_.filename().string() + BUILDING;
    for (const fs::directory_entry& entry : fs::directory_iterator(beside)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix) && process_gone(name.substr(prefix.size()))) {
            fs::remove_all(entry.path());
            swept_.push_back(entry.path().string());
        }
    }
    staging_ = beside / (prefix + std::to_string(::getpid()));
    // A leftover with this process's own number escapes the sweep, since that process is running.
    fs::remove_all(staging_);
    fs::create_directory(staging_);
}

DirectoryReplacement::~DirectoryReplacement() {
    if (!committed_) {
        std::error_code ignored;
        fs::remove_all(staging_, ignored);
    }
}

void DirectoryReplacement::commit() {
    sync_tree(staging_);
    const fs::path beside = parent_of(real_);
    std::error_code error;
    if (link_target_) {
        const std::string name = stamped_name(beside, out_.filename().string());
        fs::rename(staging_, beside / name);
        committed_ = true;
        sync_directory(beside);
        // The new directory is in place before the link moves, and the old one goes last. Keeping
        // the link's parent path keeps it relative or absolute: "data/a" becomes "data/" and the
        // new name.
        switch_symlink(out_, link_target_->parent_path() / name);
        fs::remove_all(real_, error);
        return;
    }
    if (!fs::exists(real_, error)) {
        fs::rename(staging_, real_);
        committed_ = true;
        sync_directory(beside);
        return;
    }
    // The exchange leaves no moment without real_. Where it fails, three renames do the same in
    // steps; both ways the old contents end up in staging_, and committed_ stays false so that the
    // destructor removes what is left of them.
    if (::renameat2(AT_FDCWD, staging_.c_str(), AT_FDCWD, real_.c_str(), RENAME_EXCHANGE) != 0) {
        const fs::path old = staging_.string() + ".old";
        fs::rename(real_, old);
        fs::rename(staging_, real_);
        fs::rename(old, staging_);
    }
    sync_directory(beside);
    fs::remove_all(staging_, error); // now the old contents; the destructor's job
}

} // namespace tool
