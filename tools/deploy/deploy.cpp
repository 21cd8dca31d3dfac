#include "deploy/deploy.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <vector>

#include "authoring/build.h"
#include "authoring/manifest.h"
#include "content/check.h"
#include "deploy/kiosk_command_line.h"
#include "deploy/kiosk_copy.h"
#include "deploy/source_owners.h"
#include "support/counted.h"
#include "support/durable_files.h"
#include "support/interruption.h"
#include "support/paths.h"
#include "support/tool_error.h"

namespace tool {

namespace fs = std::filesystem;

namespace {

constexpr const char* KIOSK_PREFIX = "kiosk-";
constexpr const char* STAGING_PREFIX = ".staging-";

// Runs in the directory opened as fd while it lives, then goes back: the kiosk is
// checked as the copy reads it, through the directory opened, also if its name is
// moved meanwhile; and check names its files as the kiosk does.
class InDirectory {
  public:
    explicit InDirectory(const FileDescriptor& directory)
        : back_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (!back_ || ::fchdir(directory.get()) != 0) {
            throw ToolError(std::string("cannot enter the kiosk's directory: ") +
                            std::strerror(errno));
        }
    }
    ~InDirectory() {
        if (::fchdir(back_.get()) != 0) {
            std::perror("vgakiosk-tool deploy: cannot go back to the working directory");
        }
    }
    InDirectory(const InDirectory&) = delete;
    InDirectory& operator=(const InDirectory&) = delete;

  private:
    FileDescriptor back_;
};

std::string size_text(std::uintmax_t bytes) {
    if (bytes < 1024 * 1024) {
        return std::to_string((bytes + 1023) / 1024) + " kB";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

std::string conf_text(const fs::path& root, const KioskCommandLine& line) {
    const std::string current = (root / "current").string();
    return "# Written by vgakiosk-tool deploy: vgakiosk.service runs the kiosk in\n"
           "# " +
           current + ", with the command line in\n# " + current + "/" + COMMAND_LINE_FILE +
           ", which it reads after this file. A deploy\n"
           "# changes both in one step; the values below are the same, for reading (and\n"
           "# for a kiosk put there by hand, without " +
           COMMAND_LINE_FILE +
           "). Deploy again to change them:\n"
           "#   vgakiosk-tool deploy " +
           current + " MAP CATALOGUE ADAPTER\n" + "KIOSK_DIR=" + current + "\n" +
           environment_text(line);
}

// The directory a symlink of the root names, or empty when there is none.
std::string link_target(const fs::path& link) {
    std::error_code error;
    // symlink_status looks at the link itself, so a link whose directory is gone still gives its
    // name; switch_to and roll_back test for the directory themselves.
    const fs::file_status status = fs::symlink_status(link, error);
    if (!fs::exists(status)) {
        return "";
    }
    if (!fs::is_symlink(status)) {
        throw ToolError(link.string() + ": is not a symlink, as a deploy makes it; move it away "
                                        "(it is not replaced)");
    }
    return fs::read_symlink(link).string();
}

// Removes a directory with everything in it when it goes out of scope, unless kept:
// a deploy that fails leaves nothing behind.
struct Staging {
    // Made only as a returned temporary, which C++17 builds in place. A copy would remove the
    // directory a second time, when it went out of scope itself.
    fs::path path;
    bool keep = false;
    ~Staging() {
        if (!keep) {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    }
};

// A symlink of the root, made beside its place and removed unless it was moved.
struct NewLink {
    fs::path path;
    bool moved = false;
    NewLink(const fs::path& root, const std::string& name, const std::string& target)
        : path(root / ("." + name + ".switch-" + std::to_string(::getpid()))) {
        std::error_code ignored;
        fs::remove(path, ignored);
        if (::symlink(target.c_str(), path.c_str()) != 0) {
            throw ToolError((root / name).string() + ": cannot point it at " + target + ": " +
                            std::strerror(errno));
        }
    }
    ~NewLink() {
        if (!moved) {
            ::unlink(path.c_str());
        }
    }
    NewLink(const NewLink&) = delete;
    NewLink& operator=(const NewLink&) = delete;
};

// Swaps two names of a directory in one step, or moves from to to where to is not.
void exchange(const fs::path& from, const fs::path& to, bool to_exists) {
    const int result =
        to_exists ? ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE)
                  : ::rename(from.c_str(), to.c_str());
    if (result != 0) {
        throw ToolError(to.string() + ": cannot switch it: " + std::strerror(errno));
    }
}

struct Space {
    std::uintmax_t bytes = 0, entries = 0;
    bool entries_counted = false; // some file systems have no fixed number of inodes
    bool holds(const TreeSize& size, const TreeSize& freed) const {
        // One entry more: the new symlink of the switch.
        return size.bytes <= bytes + freed.bytes &&
               (!entries_counted || size.entries + 1 <= entries + freed.entries);
    }
};

class Deployment {
  public:
    Deployment(const std::string& root, const std::optional<std::string>& conf, const Say& say)
        : root_(fs::absolute(root).lexically_normal()), conf_(conf), say_(say) {
        if (!root_.has_filename()) {
            root_ = root_.parent_path();
        }
        std::error_code error;
        if (!fs::exists(root_, error)) {
            fs::create_directories(root_, error);
            if (error) {
                throw ToolError(root_.string() + ": cannot make it: " + error.message() +
                                "; deploy runs as root on the kiosk machine");
            }
            fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec);
        }
        if (::access(root_.c_str(), W_OK) != 0) {
            throw ToolError(root_.string() +
                            ": not writable; deploy runs as root on the kiosk machine");
        }
        // One deploy at a time: a lock on the root directory itself, which takes no
        // room, so that a full disk can still be mended and rolled back.
        lock_ = FileDescriptor(::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!lock_ || ::flock(lock_.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK) {
                throw ToolError("another vgakiosk-tool deploy into " + root_.string() +
                                " is running (it holds a lock on it); try again when it has "
                                "ended");
            }
            throw ToolError(root_.string() + ": cannot lock: " + std::strerror(errno));
        }
        current_ = link_target(root_ / "current");
        previous_ = link_target(root_ / "previous");
    }

    const fs::path& root() const { return root_; }

    // The kiosk deployed may be one of the root's own (deployed again, with another
    // command line): nothing removes it before it is copied.
    void deploying_from(const fs::path& kiosk) { source_ = fs::canonical(kiosk); }

    // What a deploy that failed or was interrupted left is no kiosk: it goes, and is
    // named. So do kiosks other than current and previous (but the one deployed
    // from): a deploy removes them once it has switched, and one cut short after its
    // copy left its own.
    void sweep() const {
        for (const fs::directory_entry& entry : fs::directory_iterator(root_)) {
            const std::string name = entry.path().filename().string();
            // A staged copy, a build's staging for it, or a link of a switch cut short.
            if (name.starts_with(STAGING_PREFIX) ||
                name.starts_with(std::string(".") + STAGING_PREFIX) ||
                name.starts_with(".current.switch-") || name.starts_with(".previous.switch-")) {
                fs::remove_all(entry.path());
                say_("removed " + entry.path().string() +
                     ", left by a deploy that failed or was interrupted");
            }
        }
        remove_older();
    }

    Space free_space() const {
        struct statvfs status {};
        if (::statvfs(root_.c_str(), &status) != 0) {
            throw ToolError(root_.string() +
                            ": cannot tell its free space: " + std::strerror(errno));
        }
        return {static_cast<std::uintmax_t>(status.f_bavail) * status.f_frsize, status.f_favail,
                status.f_files > 0};
    }

    std::uintmax_t block_size() const {
        struct statvfs status {};
        return ::statvfs(root_.c_str(), &status) == 0 && status.f_frsize > 0 ? status.f_frsize
                                                                             : 4096;
    }

    // Says what the new kiosk takes and what the deploy frees, and makes room for it:
    // the previous kiosk, which goes after the switch anyway, goes first when the new
    // kiosk fits only without it. The kiosk shown is never touched. Refuses, having
    // changed nothing, a kiosk that does not fit even so.
    void make_room(const TreeSize& size) {
        const Space space = free_space();
        say_("the new kiosk takes " + size_text(size.bytes) + " (" +
             counted(static_cast<long long>(size.entries), "file or directory",
                     "files and directories") +
             "); " + root_.string() + " has " + size_text(space.bytes) + " free");
        TreeSize freed;
        const bool has_previous = !previous_.empty() && previous_ != current_ &&
                                  fs::is_directory(root_ / previous_) &&
                                  !holds_source(root_ / previous_);
        if (has_previous) {
            freed = disk_usage(root_ / previous_);
            say_("the deploy frees " + size_text(freed.bytes) + ": the previous kiosk " +
                 previous_ + " goes once the new one is shown");
        }
        if (space.holds(size, {})) {
            return;
        }
        if (!has_previous || !space.holds(size, freed)) {
            throw ToolError(root_.string() + ": no room for the new kiosk: it takes " +
                            size_text(size.bytes) + ", " + size_text(space.bytes) + " are free" +
                            (has_previous ? " (" + size_text(space.bytes + freed.bytes) +
                                                " without the previous kiosk)"
                                          : std::string()) +
                            "; nothing was changed. Make room on the file system, or the kiosk "
                            "smaller");
        }
        say_("the new kiosk fits only without the previous kiosk " + previous_ +
             ": it goes first, so there is none to roll back to until the new one is shown");
        fs::remove(root_ / "previous");
        sync_directory(root_);
        fs::remove_all(root_ / previous_);
        previous_.clear();
    }

    // A new directory for the next kiosk, not yet one of the root's kiosks.
    Staging staging() {
        // The final name is fixed here and kept in name_ for commit; the staging directory is that
        // name behind the staging prefix. Being in the root itself, it can later be renamed into
        // place without copying.
        name_ = stamped_name(root_, "kiosk");
        return Staging{root_ / (STAGING_PREFIX + name_)};
    }

    // Makes the staged kiosk, with its command line and the package it came from (the
    // lines of origin, or none), the one shown. Until the switch, a failure removes it;
    // after it, the kiosk shown is the new one.
    void commit(Staging& staging, const KioskCommandLine& line, const std::string& origin) {
        write_command_line(staging.path, line, origin);
        make_readable_by_all(staging.path);
        sync_tree(staging.path);
        const fs::path kiosk = root_ / name_;
        fs::rename(staging.path, kiosk);
        staging.path = kiosk;
        sync_directory(root_);
        switch_to(name_, line, [&staging] { staging.keep = true; });
    }

    // Switches current to name (a kiosk of the root) in one step, in which what was
    // current becomes the new link's, which is then renamed to previous: at every
    // moment previous is the kiosk before or the one before that, never the kiosk
    // shown. The switch needs one new symlink, made first: a full disk stops the
    // deploy before it, and changes nothing.
    void switch_to(const std::string& name, const KioskCommandLine& line,
                   const std::function<void()>& switched) {
        const bool had_current =
            !current_.empty() && current_ != name && fs::is_directory(root_ / current_);
        NewLink fresh(root_, "current", name);
        exchange(fresh.path, root_ / "current", had_current || !current_.empty());
        switched();
        fresh.moved = !had_current && current_.empty();
        sync_directory(root_);
        say_((root_ / "current").string() + " is now " + name + ": vgakiosk " + line.map + " " +
             line.catalogue + " " + line.adapter);
        if (had_current) {
            // fresh now names what was current.
            try {
                exchange(fresh.path, root_ / "previous", false);
                fresh.moved = true;
                sync_directory(root_);
                previous_ = current_;
                say_("the kiosk it replaces, " + previous_ + ", is kept for 'deploy --rollback'");
            } catch (const ToolError& error) {
                say_(std::string("warning: ") + error.what() + "; 'deploy --rollback' goes " +
                     (previous_.empty() ? "nowhere" : "to " + previous_) + " instead");
            }
        }
        current_ = name;
    }

    // Switches current and previous in one step.
    void swap_current_and_previous(const KioskCommandLine& line) {
        exchange(root_ / "previous", root_ / "current", true);
        sync_directory(root_);
        std::swap(current_, previous_);
        say_((root_ / "current").string() + " is now " + current_ + ": vgakiosk " + line.map + " " +
             line.catalogue + " " + line.adapter);
        say_("the kiosk it replaces, " + previous_ + ", is kept for 'deploy --rollback'");
    }

    // Rewrites kiosk.conf to say what runs. The kiosk is shown whether or not this
    // succeeds: a failure (a full disk) is a warning, 1.
    int write_conf(const KioskCommandLine& line) const {
        if (!conf_) {
            return 0;
        }
        try {
            write_file_durably(*conf_, conf_text(root_, line));
            say_("wrote " + *conf_);
            return 0;
        } catch (const ToolError& error) {
            say_(std::string("warning: ") + error.what() +
                 "; the new kiosk is shown all the same, the file says what ran before");
            return 1;
        }
    }

    // Kiosks of the root other than current and previous, and than the one deployed
    // from until it is copied.
    void remove_older() const {
        std::vector<fs::path> older;
        for (const fs::directory_entry& entry : fs::directory_iterator(root_)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(KIOSK_PREFIX) && entry.is_directory() && !entry.is_symlink() &&
                name != current_ && name != previous_ && !holds_source(entry.path())) {
                older.push_back(entry.path());
            }
        }
        std::sort(older.begin(), older.end());
        for (const fs::path& path : older) {
            fs::remove_all(path);
            say_("removed the older kiosk " + path.string());
        }
    }

    const std::string& current() const { return current_; }
    const std::string& previous() const { return previous_; }

    // Once the kiosk is copied, its source may go as any older kiosk.
    void copied() { source_.clear(); }

  private:
    bool holds_source(const fs::path& kiosk) const {
        std::error_code error;
        return !source_.empty() && lies_within(source_, fs::canonical(kiosk, error));
    }

    fs::path root_;
    std::optional<std::string> conf_;
    const Say& say_;
    FileDescriptor lock_;
    std::string current_, previous_, name_;
    fs::path source_;
};

void print_check(const CheckReport& report, const KioskFiles& files, const Say& say) {
    for (const Finding& f : report.findings) {
        say(format_finding(f));
    }
    say(summary(files, report));
}

} // namespace

int deploy_kiosk(const DeployRequest& request, const Say& say) {
    std::error_code error;
    if (!fs::is_directory(request.kiosk, error)) {
        throw ToolError(request.kiosk + ": not a directory");
    }
    const fs::path root = fs::weakly_canonical(request.root, error);
    const fs::path kiosk = fs::canonical(request.kiosk);
    if (lies_within(root, kiosk)) {
        throw ToolError(request.kiosk + ": holds " + request.root +
                        ", where the kiosks are kept; give the kiosk's own directory");
    }
    const bool from_source = fs::exists(fs::path(request.kiosk) / MANIFEST_NAME, error);
    KioskCommandLine line{request.map, request.catalogue, request.adapter};
    int status = 0;
    // Everything read of a built kiosk, its check too, is read through this.
    FileDescriptor top;
    std::set<std::string> skip;
    if (!from_source) {
        top = open_kiosk_directory(request.kiosk);
        check_command_line(line);
        skip = check_own_names(top, request.kiosk);
        // Checked before anything is written: a kiosk that will fail changes nothing.
        const KioskFiles files{".", line.map, line.catalogue, line.adapter};
        CheckReport report;
        {
            const InDirectory in(top);
            report = check_kiosk(files);
        }
        print_check(report, files, say);
        if (report.errors() > 0) {
            say(request.kiosk + ": not deployed, for the errors above; nothing was changed");
            return 2;
        }
        status = exit_status(report);
    } else {
        refuse_source_others_can_change(request.kiosk);
        if (line.adapter.empty()) {
            line.adapter = "1";
        }
    }
    // Ctrl-C or SIGTERM before the switch leaves the machine as it was.
    const InterruptGuard interrupts;
    Deployment deployment(request.root, request.conf, say);
    deployment.deploying_from(request.kiosk);
    deployment.sweep();
    const std::uintmax_t block = deployment.block_size();
    TreeSize size;
    if (!from_source) {
        size = copy_size(top, request.kiosk, skip, block);
        deployment.make_room(size);
    }
    Staging staging = deployment.staging();
    if (from_source) {
        BuildRequest build{
            request.kiosk, staging.path.string(),
            [&line](const std::string&, const Manifest& manifest, const CheckReport&) {
                line.map = manifest.map_file;
                line.catalogue = manifest.catalogue_file;
            }};
        const BuildResult result = build_kiosk(build);
        for (const std::string& message : result.messages) {
            say(message);
        }
        if (result.errors > 0) {
            say(request.kiosk + ": not built, so not deployed; nothing was changed");
            return 2;
        }
        say(request.kiosk + ": built, " + std::to_string(result.entries) + " entries");
        check_command_line(line);
        check_built_names(staging.path);
        status = exit_status(result);
    } else {
        // What was checked and measured is what is copied, or the copy is no kiosk.
        if (copy_kiosk_directory(top, request.kiosk, staging.path, skip, block) != size) {
            throw ToolError(request.kiosk + ": changed while it was copied (files added, "
                                            "removed or grown); nothing was changed. Deploy "
                                            "again once the kiosk is left alone");
        }
    }
    deployment.commit(staging, line, request.package ? origin_environment(*request.package) : "");
    deployment.copied();
    deployment.remove_older();
    return std::max(status, deployment.write_conf(line));
}

int roll_back(const std::string& root, const std::optional<std::string>& conf, const Say& say) {
    Deployment deployment(root, conf, say);
    const std::string back = deployment.previous();
    std::error_code error;
    if (back.empty() || back == deployment.current() ||
        !fs::is_directory(deployment.root() / back, error) ||
        !fs::is_directory(deployment.root() / deployment.current(), error)) {
        throw ToolError(deployment.root().string() +
                        ": there is no previous kiosk to go back to; nothing was changed");
    }
    const KioskCommandLine line = read_command_line(deployment.root() / back);
    deployment.swap_current_and_previous(line);
    return deployment.write_conf(line);
}

} // namespace tool
