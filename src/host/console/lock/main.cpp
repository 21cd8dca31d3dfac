// vgakiosk-console-lock: holds the console on the kiosk's virtual terminal, so that
// no key (Ctrl-Alt-F2, Alt-Left) and no program (chvt) switches to another while
// the kiosk runs and in the seconds between its restarts; and lets switching go
// again. The kernel keeps the lock until it is released, whoever took it.
//
//   vgakiosk-console-lock lock TTY     TTY (e.g. /dev/tty1) in front, then locked
//   vgakiosk-console-lock unlock TTY   switching allowed again
//
// Needs CAP_SYS_TTY_CONFIG: the service runs it with full privileges.
#include <fcntl.h>
#include <linux/vt.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

int fail(const char* what, const char* tty) {
    std::fprintf(stderr, "vgakiosk-console-lock: %s %s: %s\n", what, tty, std::strerror(errno));
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    const std::string_view action = argc == 3 ? argv[1] : "";
    if (action != "lock" && action != "unlock") {
        std::fprintf(stderr, "usage: vgakiosk-console-lock lock|unlock TTY\n");
        return 2;
    }
    const char* tty = argv[2];
    const int fd = open(tty, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return fail("cannot open", tty);
    }
    if (action == "unlock") {
        return ioctl(fd, VT_UNLOCKSWITCH, 0) == 0 ? 0 : fail("cannot unlock switching on", tty);
    }
    // The terminals of the console are the character devices of major 4, minor 1 to 63.
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode) || major(st.st_rdev) != 4 ||
        minor(st.st_rdev) < 1 || minor(st.st_rdev) > 63) {
        errno = ENOTTY;
        return fail("not a virtual terminal:", tty);
    }
    // Unlocked first, so that the terminal can be brought to the front even when a
    // lock was left by an earlier start.
    const int number = static_cast<int>(minor(st.st_rdev));
    if (ioctl(fd, VT_UNLOCKSWITCH, 0) != 0 || ioctl(fd, VT_ACTIVATE, number) != 0 ||
        ioctl(fd, VT_WAITACTIVE, number) != 0) {
        return fail("cannot bring to the front", tty);
    }
    return ioctl(fd, VT_LOCKSWITCH, 0) == 0 ? 0 : fail("cannot lock switching on", tty);
}
