/*
 * Measures and copies a kiosk's directory through one shared walk, so that the size worked out
 * beforehand and the copy itself follow the same rules. The walk starts from an open descriptor of
 * the top and opens each thing relative to its parent's descriptor, which keeps it in the same
 * tree when a path is renamed meanwhile. It hands directories and opened files to a pair of
 * callbacks: copy_size adds up blocks in them, copy_kiosk_directory creates and fills the new
 * tree. Symlinks are resolved beneath the top and reach the callbacks as plain files, so the copy
 * holds no links.
 */
#include "deploy/kiosk_copy.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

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

// Reads errno, so it has to be called before anything else that may set it.
std::string reason() {
    return std::strerror(errno);
}

struct DirectoryCloser {
    void operator()(DIR* stream) const { ::closedir(stream); }
};

// Returns the names sorted and complete, so the stream is closed again before a caller goes down
// into a subdirectory, and two walks of an unchanged tree meet its entries in the same order.
std::vector<std::string> names_of(int fd, const std::string& shown) {
    // closedir closes the descriptor the stream was made from, so the stream gets a duplicate and
    // the caller keeps its own. The two share one read position, hence the rewinddir below:
    // without it a second listing of the same directory would start at the end and find nothing.
    const int own = ::dup(fd);
    std::unique_ptr<DIR, DirectoryCloser> stream(own < 0 ? nullptr : ::fdopendir(own));
    if (!stream) {
        if (own >= 0) {
            ::close(own);
        }
        throw ToolError(shown + ": cannot read the directory: " + reason());
    }
    ::rewinddir(stream.get());
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(stream.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Asks the open descriptor, not the name, so the answer holds for the very file that will be read,
// whatever the name has come to stand for.
struct stat status_of(int fd, const std::string& shown) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        throw ToolError(shown + ": cannot read: " + reason());
    }
    return status;
}

// Returns the error instead of throwing it, so that callers can choose between it and another
// ToolError in one throw expression.
ToolError changed(const std::string& shown) {
    return ToolError(shown + ": changed while it was copied (renamed, or replaced by a link); "
                             "nothing of it is deployed. Deploy again once the kiosk is left "
                             "alone");
}

// What a walk of the kiosk meets: each directory (before what it holds) and each
// file, opened, with its status. Names are relative to the kiosk's top.
struct Visit {
    // The descriptor given to file belongs to the walk and is good only during the call. A symlink
    // arrives here under its own name, with the descriptor and status of the file it leads to.
    std::function<void(const std::string& relative)> directory;
    std::function<void(const std::string& relative, int fd, const struct stat& status)> file;
};

// Borrows the top's descriptor and the skip set, so both must outlive the walk. The constructor
// asks /proc for the real path of the open directory, which may differ from the name the user
// gave; if that fails, top_path_ stays empty and open_link refuses absolute links.
class KioskWalk {
  public:
    KioskWalk(const FileDescriptor& top, const std::string& shown,
              const std::set<std::string>& skip)
        : top_(top.get()), shown_(shown), skip_(skip) {
        std::error_code error;
        top_path_ = fs::read_symlink("/proc/self/fd/" + std::to_string(top_), error);
    }

    void run(const Visit& visit) { walk(top_, "", visit); }

  private:
    std::string shown(const std::string& relative) const {
        return (fs::path(shown_) / relative).string();
    }

    // Depth first, with each name looked at without following links and then opened by its kind.
    // The name can be replaced between the two steps, so the opens use O_NOFOLLOW, and an error
    // that only such a swap explains is reported as changed().
    void walk(int directory, const std::string& relative, const Visit& visit) {
        for (const std::string& name : names_of(directory, shown(relative))) {
            throw_if_interrupted();
            const std::string inner = relative.empty() ? name : relative + "/" + name;
            // Compared with the path from the top: "kiosk.env" in the set leaves out that file at
            // the top but not "maps/kiosk.env". A directory left out takes all it holds with it.
            if (skip_.contains(inner)) {
                continue;
            }
            struct stat status {};
            if (::fstatat(directory, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
                throw errno == ENOENT ? changed(shown(inner))
                                      : ToolError(shown(inner) + ": cannot read: " + reason());
            }
            if (S_ISLNK(status.st_mode)) {
                const FileDescriptor file = open_link(directory, relative, name);
                visit.file(inner, file.get(), status_of(file.get(), shown(inner)));
            } else if (S_ISDIR(status.st_mode)) {
                const FileDescriptor inside(::openat(
                    directory, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
                if (!inside) {
                    // The name was a directory a moment ago: ELOOP or ENOTDIR means that a link or
                    // a file has taken its place, ENOENT that it is gone.
                    throw errno == ELOOP || errno == ENOTDIR || errno == ENOENT
                        ? changed(shown(inner))
                        : ToolError(shown(inner) + ": cannot open: " + reason());
                }
                visit.directory(inner);
                walk(inside.get(), inner, visit);
            } else if (S_ISREG(status.st_mode)) {
                // O_NONBLOCK: a pipe put in the file's place must not stop the copy.
                const FileDescriptor file(::openat(directory, name.c_str(),
                                                   O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
                if (!file) {
                    throw errno == ELOOP || errno == ENOENT
                        ? changed(shown(inner))
                        : ToolError(shown(inner) + ": cannot open: " + reason());
                }
                const struct stat opened = status_of(file.get(), shown(inner));
                // O_NOFOLLOW stops only links; a pipe or a device put in the file's place would
                // still open, and is caught here before anything is read from it.
                if (!S_ISREG(opened.st_mode)) {
                    throw changed(shown(inner));
                }
                visit.file(inner, file.get(), opened);
            } else {
                throw ToolError(shown(inner) +
                                ": neither a file nor a directory; a kiosk holds only those");
            }
        }
    }

    // The file a symlink of the kiosk stands for, opened beneath the kiosk's top: the
    // kernel refuses every way out of it, also through links met on the way.
    FileDescriptor open_link(int directory, const std::string& relative, const std::string& name) {
        const std::string link = shown(relative.empty() ? name : relative + "/" + name);
        std::string target(PATH_MAX, '\0');
        // readlinkat adds no terminator and returns the length, to which the string is then cut.
        // EINVAL means that the name is no longer a link.
        const ssize_t length =
            ::readlinkat(directory, name.c_str(), target.data(), target.size() - 1);
        if (length < 0) {
            throw errno == EINVAL || errno == ENOENT
                ? changed(link)
                : ToolError(link + ": cannot read: " + reason());
        }
        target.resize(static_cast<std::size_t>(length));
        // A relative target counts from the link's own directory, but the open below starts at the
        // top: a link in "maps" to "../a.vga" becomes "maps/../a.vga".
        fs::path beneath = fs::path(relative) / target;
        // An absolute target is normalised before it is compared, so that with the top at /srv/k,
        // "/srv/k/../x" counts as /srv/x and is refused, while "/srv/k/maps/a.vga" becomes
        // "maps/a.vga".
        const fs::path absolute = fs::path(target).lexically_normal();
        if (absolute.is_absolute()) {
            if (top_path_.empty() || !lies_within(absolute, top_path_)) {
                throw outside(link, target);
            }
            beneath = absolute.lexically_relative(top_path_);
        }
        open_how how{};
        how.flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
        // RESOLVE_BENEATH fails with EXDEV on a ".." that climbs above the top and on any absolute
        // link met on the way, even one that points back into the kiosk: only the first link's
        // target is made relative above. O_NONBLOCK keeps a link to a pipe from blocking the open
        // until a writer comes.
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
        // The kernel gives up on ".." with EAGAIN when anything on the system was
        // renamed meanwhile; it is asked again.
        FileDescriptor file;
        // Only EAGAIN is tried again; another error leaves the loop at once with errno kept for
        // the messages below. After 1000 attempts EAGAIN itself is reported by the last of them.
        for (int attempt = 0; attempt < 1000 && !file; ++attempt) {
            file = FileDescriptor(
                static_cast<int>(::syscall(SYS_openat2, top_, beneath.c_str(), &how, sizeof how)));
            if (!file && errno != EAGAIN) {
                break;
            }
        }
        if (!file) {
            if (errno == EXDEV) {
                throw outside(link, target);
            }
            if (errno == ENOENT || errno == ENOTDIR) {
                throw ToolError(link + ": a link that leads nowhere (to " + target +
                                "); mend or remove it");
            }
            throw ToolError(link + ": cannot follow the link to " + target + ": " + reason());
        }
        const struct stat status = status_of(file.get(), link);
        if (S_ISDIR(status.st_mode)) {
            throw ToolError(link +
                            ": a link to a directory; put the directory itself into the kiosk");
        }
        if (!S_ISREG(status.st_mode)) {
            throw ToolError(link + ": a link to what is neither a file nor a directory; a kiosk "
                                   "holds only those");
        }
        return file;
    }

    static ToolError outside(const std::string& link, const std::string& target) {
        return ToolError(link + ": a link that leads outside the kiosk's directory, to " + target +
                         "; the kiosk is copied only from its own directory");
    }

    int top_;
    std::string shown_;
    const std::set<std::string>& skip_;
    fs::path top_path_; // what top is, for links that name a file of the kiosk absolutely
};

// Rounds up to full blocks; block must not be 0. With 4096, 0 bytes stay 0, 1 byte gives 4096 and
// 4097 bytes give 8192.
std::uintmax_t whole_blocks(std::uintmax_t bytes, std::uintmax_t block) {
    return (bytes + block - 1) / block * block;
}

// Returns the number of bytes copied.
std::uintmax_t copy_bytes(int from, int to, const std::string& shown) {
    std::vector<char> buffer(1 << 16);
    std::uintmax_t copied = 0;
    for (;;) {
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n == 0) {
            return copied;
        }
        if (n < 0) {
            // The walk opens files with O_NONBLOCK, so EAGAIN is treated like an interrupted call:
            // read again.
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            throw ToolError(shown + ": cannot read: " + reason());
        }
        // write may take less than it was given, so the rest is offered again from done. An
        // interrupted write returns -1, which max turns into no progress.
        for (ssize_t done = 0; done < n;) {
            const ssize_t written =
                ::write(to, buffer.data() + done, static_cast<std::size_t>(n - done));
            if (written < 0 && errno != EINTR) {
                throw ToolError(shown + ": cannot copy: " + reason());
            }
            done += std::max<ssize_t>(written, 0);
        }
        copied += static_cast<std::uintmax_t>(n);
    }
}

} // namespace

std::vector<std::string> names_in(const FileDescriptor& fd, const std::string& shown) {
    return names_of(fd.get(), shown);
}

// Follows a symlink in path itself, so a link to a kiosk's directory can be given; what is done
// through the descriptor afterwards stays with the directory opened here.
FileDescriptor open_kiosk_directory(const fs::path& path) {
    FileDescriptor top(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!top) {
        throw ToolError(path.string() + ": cannot open the kiosk's directory: " + reason());
    }
    return top;
}

// The room a copy needs, counting one block for each directory, the top included, and whole blocks
// for each file. With blocks of 4096, a top holding one directory with one file of 5000 bytes
// gives 4096 + 4096 + 8192 = 16384 bytes and 3 entries. As it runs the copy's own walk, a link or
// a kind of file that the copy would refuse throws here, with nothing written.
TreeSize copy_size(const FileDescriptor& from, const std::string& shown,
                   const std::set<std::string>& skip, std::uintmax_t block) {
    TreeSize size{block, 1};
    KioskWalk(from, shown, skip)
        .run({[&](const std::string&) {
                  size.bytes += block;
                  ++size.entries;
              },
              [&](const std::string&, int, const struct stat& status) {
                  size.bytes += whole_blocks(static_cast<std::uintmax_t>(status.st_size), block);
                  ++size.entries;
              }});
    return size;
}

// What a tree occupies now, from the blocks allocated to it; st_blocks counts units of 512 bytes
// whatever the file system's block size. Links count as themselves. What cannot be examined adds
// nothing, and an error in the iteration ends the count with the sum so far instead of throwing.
TreeSize disk_usage(const fs::path& directory) {
    TreeSize size;
    const auto add = [&size](const fs::path& path) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) == 0) {
            size.bytes += static_cast<std::uintmax_t>(status.st_blocks) * 512;
            ++size.entries;
        }
    };
    add(directory);
    std::error_code error;
    for (fs::recursive_directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        add(it->path());
    }
    return size;
}

// The destination must not exist yet, as mkdir fails on an existing one. Nothing is synced here,
// and an exception leaves the part already made in place: both are the caller's to deal with. The
// size returned counts the bytes really copied, in the same blocks as copy_size.
TreeSize copy_kiosk_directory(const FileDescriptor& from, const std::string& shown,
                              const fs::path& to, const std::set<std::string>& skip,
                              std::uintmax_t block) {
    TreeSize size{block, 1};
    if (::mkdir(to.c_str(), 0755) != 0 || ::chmod(to.c_str(), 0755) != 0) {
        throw ToolError(to.string() + ": cannot make it: " + reason());
    }
    // The new directory is the deployer's own, in a directory of its own: names
    // under it are safe to walk.
    const FileDescriptor into = open_kiosk_directory(to);
    KioskWalk(from, shown, skip)
        .run({[&](const std::string& relative) {
                  // The umask can take bits away from the mode given to mkdirat, so it is set
                  // again explicitly; the files below get the same treatment. The source's own
                  // modes are not carried over.
                  if (::mkdirat(into.get(), relative.c_str(), 0755) != 0 ||
                      ::fchmodat(into.get(), relative.c_str(), 0755, 0) != 0) {
                      throw ToolError((to / relative).string() + ": cannot make it: " + reason());
                  }
                  size.bytes += block;
                  ++size.entries;
              },
              [&](const std::string& relative, int file, const struct stat&) {
                  const FileDescriptor copy(
                      ::openat(into.get(), relative.c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
                  if (!copy || ::fchmod(copy.get(), 0644) != 0) {
                      throw ToolError((to / relative).string() + ": cannot write: " + reason());
                  }
                  const std::uintmax_t bytes =
                      copy_bytes(file, copy.get(), (to / relative).string());
                  size.bytes += whole_blocks(bytes, block);
                  ++size.entries;
              }});
    return size;
}

void make_readable_by_all(const fs::path& root) {
    fs::permissions(root, DIRECTORY_MODE);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        // Setting permissions follows a link and would change its target, which may lie outside
        // root, so links are passed over. The iterator does not descend through them either.
        if (!entry.is_symlink()) {
            fs::permissions(entry.path(), entry.is_directory() ? DIRECTORY_MODE : FILE_MODE);
        }
    }
}

} // namespace tool
