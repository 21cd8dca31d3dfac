#include "host/console/virtual_terminal.h"

#include <fcntl.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace host {

namespace {

bool is_virtual_terminal(int fd) {
    int mode = 0;
    return ioctl(fd, KDGETMODE, &mode) == 0;
}

} // namespace

VirtualTerminal::VirtualTerminal() {
    if (is_virtual_terminal(STDIN_FILENO)) {
        fd_ = STDIN_FILENO;
    } else {
        fd_ = open("/dev/tty0", O_RDWR | O_CLOEXEC | O_NOCTTY);
        own_fd_ = fd_ >= 0;
        if (fd_ >= 0 && !is_virtual_terminal(fd_)) {
            close(fd_);
            fd_ = -1;
        }
    }
    if (fd_ < 0) {
        return;
    }
    if (ioctl(fd_, KDGKBMODE, &keyboard_mode_) != 0 || ioctl(fd_, KDSKBMODE, K_OFF) != 0) {
        keyboard_mode_ = -1;
    }
    graphics_ = ioctl(fd_, KDSETMODE, KD_GRAPHICS) == 0;
}

void VirtualTerminal::restore() {
    if (fd_ < 0) {
        return;
    }
    if (graphics_) {
        ioctl(fd_, KDSETMODE, KD_TEXT);
    }
    if (keyboard_mode_ >= 0) {
        ioctl(fd_, KDSKBMODE, keyboard_mode_);
    }
    if (own_fd_) {
        close(fd_);
    }
    fd_ = -1;
}

} // namespace host
