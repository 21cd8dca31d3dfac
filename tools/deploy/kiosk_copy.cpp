/*
 * Copies a kiosk's directory tree into a new one that holds only real files and directories, then
 * evens out the modes. copy_kiosk_directory walks the source, passing each symlink to link_source
 * for the file to copy in its place, and ends with make_readable_by_all, which also works alone on
 * a finished tree. An exception part way leaves what was copied so far for the caller to remove.
 */
#include "deploy/kiosk_copy.h"

#include "support/interruption.h"
#include "support/paths.h"
#include "support/tool_error.h"

namespace tool {

namespace fs = std::filesystem;

namespace {

constexpr fs::perms DIRECTORY_MODE = fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec;
constexpr fs::perms FILE_MODE =
    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;

// The file a symlink of the kiosk stands for, inside the kiosk's directory.
fs::path link_source(const fs::path& link, const fs::path& top) {
    std::error_code error;
    // Follows a chain of links to its end, so the tests below judge the final file and not a link
    // on the way.
    const fs::path real = fs::canonical(link, error);
    if (error) {
        throw ToolError(link.string() + ": a link that leads nowhere (to " +
                        fs::read_symlink(link, error).string() + "); mend or remove it");
    }
    if (!lies_within(real, top)) {
        throw ToolError(link.string() + ": a link that leads outside the kiosk's directory, to " +
                        real.string() + "; the kiosk is copied only from its own directory");
    }
    if (fs::is_directory(real, error)) {
        throw ToolError(link.string() +
                        ": a link to a directory; put the directory itself into the kiosk");
    }
    return real;
}

} // namespace

void copy_kiosk_directory(const fs::path& from, const fs::path& to,
                          const std::set<std::string>& skip) {
    // Resolved because link_source compares it with resolved paths.
    const fs::path top = fs::canonical(from);
    fs::create_directory(to);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(from)) {
        const fs::path relative = entry.path().lexically_relative(from);
        // The whole relative path is compared, so kiosk.env skips only the one at the top, not
        // sub/kiosk.env.
        if (skip.contains(relative.string())) {
            continue;
        }
        throw_if_interrupted();
        const fs::path target = to / relative;
        // Tested first, since is_directory and is_regular_file follow links and would answer for
        // the target.
        if (entry.is_symlink()) {
            fs::copy_file(link_source(entry.path(), top), target);
        } else if (entry.is_directory()) {
            fs::create_directory(target);
        } else if (entry.is_regular_file()) {
            fs::copy_file(entry.path(), target);
        } else {
            throw ToolError(entry.path().string() +
                            ": neither a file nor a directory; a kiosk holds only those");
        }
    }
    make_readable_by_all(to);
}

void make_readable_by_all(const fs::path& root) {
    fs::permissions(root, DIRECTORY_MODE);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        // Setting permissions follows a link, and would change a file that may lie outside root.
        if (!entry.is_symlink()) {
            fs::permissions(entry.path(), entry.is_directory() ? DIRECTORY_MODE : FILE_MODE);
        }
    }
}

} // namespace tool
