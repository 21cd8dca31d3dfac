// Preloaded into vgakiosk-tool by the full-disk tests: just before the program's
// N-th creation of a file, a directory, a symlink or a name (open with O_CREAT,
// mkdir, symlink, rename; N in VGAKIOSK_FILL_AT), it takes every free block and
// inode of the file system that holds VGAKIOSK_FILL_DIR, then lets the call go on,
// which meets the full disk as it would on a kiosk machine.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>

namespace {

// Shared by all the wrappers below, so N counts files, directories, symlinks and renames in one
// sequence.
int creations = 0;

// Takes the blocks with one large file and then the inodes with empty ones. Both go through
// syscall(), since a plain open would enter the wrappers below and advance the count.
void fill_the_disk() {
    const char* directory = getenv("VGAKIOSK_FILL_DIR");
    struct statvfs status {};
    if (directory == nullptr || statvfs(directory, &status) != 0) {
        return;
    }
    const std::string base = std::string(directory) + "/rest";
    const int fd = static_cast<int>(
        syscall(SYS_openat, AT_FDCWD, base.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    if (fd >= 0) {
        // Reserves the space without writing it: f_bavail counts units of f_frsize, so 1000 free
        // blocks of 4096 bytes ask for 4096000 bytes.
        fallocate(fd, 0, 0, static_cast<off_t>(status.f_bavail * status.f_frsize));
        close(fd);
    }
    // Makes rest0, rest1 and so on, one inode each, until a creation fails; with O_EXCL a name
    // already present also ends the loop.
    for (int n = 0;; ++n) {
        const std::string name = base + std::to_string(n);
        const int more = static_cast<int>(syscall(SYS_openat, AT_FDCWD, name.c_str(),
                                                  O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (more < 0) {
            return;
        }
        close(more);
    }
}

void creating() {
    const char* at = getenv("VGAKIOSK_FILL_AT");
    // The equality fires once: with N = 3, calls 1 and 2 pass, the third fills the disk first, and
    // later calls find it as it was left. Without the variable nothing is counted.
    if (at != nullptr && ++creations == atoi(at)) {
        fill_the_disk();
    }
}

// RTLD_NEXT looks past this library to the next definition of the name; calling the function by
// its plain name would re-enter the wrapper.
template <typename Function> Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// Without a flag that may create a file the caller need not pass a mode, so none is read and 0
// stands in.
mode_t mode_of(int flags, va_list arguments) {
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

} // namespace

extern "C" {

// C linkage gives the wrapper the library's own symbol name, which lets the preloaded definition
// take the program's calls. An open with O_CREAT counts even if the file already exists.
int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = mode_of(flags, arguments);
    va_end(arguments);
    if ((flags & O_CREAT) != 0) {
        creating();
    }
    return next<int (*)(const char*, int, ...)>("open")(path, flags, mode);
}

// A separate symbol from open, which programs built for large files may call instead, so it needs
// its own wrapper.
int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = mode_of(flags, arguments);
    va_end(arguments);
    if ((flags & O_CREAT) != 0) {
        creating();
    }
    return next<int (*)(const char*, int, ...)>("open64")(path, flags, mode);
}

int openat(int directory, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = mode_of(flags, arguments);
    va_end(arguments);
    if ((flags & O_CREAT) != 0) {
        creating();
    }
    return next<int (*)(int, const char*, int, ...)>("openat")(directory, path, flags, mode);
}

int openat64(int directory, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = mode_of(flags, arguments);
    va_end(arguments);
    if ((flags & O_CREAT) != 0) {
        creating();
    }
    return next<int (*)(int, const char*, int, ...)>("openat64")(directory, path, flags, mode);
}

// Counted before the outcome is known, so a mkdir that fails because the directory exists still
// uses up a number.
int mkdir(const char* path, mode_t mode) {
    creating();
    return next<int (*)(const char*, mode_t)>("mkdir")(path, mode);
}

int mkdirat(int directory, const char* path, mode_t mode) {
    creating();
    return next<int (*)(int, const char*, mode_t)>("mkdirat")(directory, path, mode);
}

int symlink(const char* target, const char* path) {
    creating();
    return next<int (*)(const char*, const char*)>("symlink")(target, path);
}

// A rename makes no inode, but the new name may need room in its directory, so it counts too.
int rename(const char* from, const char* to) {
    creating();
    return next<int (*)(const char*, const char*)>("rename")(from, to);
}

int renameat2(int from_directory, const char* from, int to_directory, const char* to,
              unsigned int flags) {
    creating();
    return next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2")(
        from_directory, from, to_directory, to, flags);
}

} // extern "C"
