/*
 * Refuses a source folder if another user could change a directory that leads to it or lies in it.
 * The path is first resolved to its real directories, which are checked from the root down; then
 * the tree itself is walked through open descriptors. Each directory is judged before anything
 * below it, and the first bad one ends the walk with an exception.
 */
#include "deploy/source_owners.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "deploy/kiosk_copy.h"
#include "support/file_descriptor.h"
#include "support/tool_error.h"

namespace tool {

namespace fs = std::filesystem;

namespace {

// Who other than root and the one who deploys can change the directory, or empty.
std::string others_who_can_change(const struct stat& status, bool sticky_will_do) {
    // The owner is tested before the mode and the sticky bit, because an owner can rename entries
    // in a sticky directory and can change the mode too.
    if (status.st_uid != 0 && status.st_uid != ::geteuid()) {
        return "its owner, user " + std::to_string(status.st_uid);
    }
    // A root-owned directory of mode 1777 passes on the way to the source, but not within it,
    // where others could still add files of their own.
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) == 0 ||
        (sticky_will_do && (status.st_mode & S_ISVTX) != 0)) {
        return "";
    }
    return (status.st_mode & S_IWOTH) != 0 ? "every user" : "its group";
}

// The message promises that nothing was changed, so the check has to run before the deploy alters
// anything.
ToolError refusal(const fs::path& directory, const std::string& who, const fs::path& source) {
    return ToolError(directory.string() + ": " + who + " can change it, so the source " +
                     source.string() +
                     " could change under the build as it reads; nothing was changed. Build it "
                     "first (vgakiosk-tool build) and deploy the built kiosk, which is copied "
                     "safely from wherever it is, or keep the source where only you can write");
}

// Judges the directory through its open descriptor, then lists and enters it through the same one,
// so a rename in the meantime cannot swap in another.
void refuse_inside(const FileDescriptor& directory, const fs::path& shown, const fs::path& source) {
    const struct stat status = [&] {
        struct stat s {};
        ::fstat(directory.get(), &s);
        return s;
    }();
    if (const std::string who = others_who_can_change(status, false); !who.empty()) {
        throw refusal(shown, who, source);
    }
    for (const std::string& name : names_in(directory, shown.string())) {
        struct stat entry {};
        // Not following links means a symlink to a directory is not taken for one and is not
        // entered.
        if (::fstatat(directory.get(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISDIR(entry.st_mode)) {
            // If the entry was replaced by a link or a file since it was looked at, these flags
            // make the open fail, and the deploy stops.
            const FileDescriptor inside(::openat(directory.get(), name.c_str(),
                                                 O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!inside) {
                throw ToolError((shown / name).string() + ": cannot open: " + std::strerror(errno));
            }
            refuse_inside(inside, shown / name, source);
        }
    }
}

} // namespace

void refuse_source_others_can_change(const fs::path& source) {
    // Symlinks are resolved first, so the directories checked are the real ones. For
    // /srv/kiosk/src the loop checks /, /srv and /srv/kiosk; src itself is left to refuse_inside,
    // which applies the stricter rule.
    const fs::path real = fs::canonical(source);
    fs::path on_the_way;
    for (const fs::path& part : real.parent_path()) {
        on_the_way /= part;
        struct stat status {};
        if (::lstat(on_the_way.c_str(), &status) != 0) {
            throw ToolError(on_the_way.string() + ": cannot read: " + std::strerror(errno));
        }
        if (const std::string who = others_who_can_change(status, true); !who.empty()) {
            throw refusal(on_the_way, who, source);
        }
    }
    refuse_inside(open_kiosk_directory(real), real, source);
}

} // namespace tool
