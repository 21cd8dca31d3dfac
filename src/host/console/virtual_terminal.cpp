#include "host/console/virtual_terminal.h"

#include <fcntl.h>
#include <linux/kd.h>
#include <linux/vt.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>

namespace host {

namespace {

// The signal the kernel sends when someone asks to switch away from the terminal.
constexpr int SWITCH_SIGNAL = SIGUSR1;

// The terminal whose switch requests the handler refuses.
volatile std::sig_atomic_t held_fd = -1;

bool is_virtual_terminal(int fd) {
    int mode = 0;
    return ioctl(fd, KDGETMODE, &mode) == 0;
}

// Every request to switch away is answered "no": the kernel then stays on the
// kiosk's terminal. An ioctl is a plain system call, safe in a handler.
void refuse_switch(int) {
    if (held_fd >= 0) {
        ioctl(held_fd, VT_RELDISP, 0);
    }
}

// Process mode: the kernel asks before switching away (SWITCH_SIGNAL) and waits
// for the answer. Taken only where the refusal can be given.
bool take_process_mode(int fd) {
    struct sigaction action {};
    action.sa_handler = refuse_switch;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    held_fd = fd;
    if (sigaction(SWITCH_SIGNAL, &action, nullptr) != 0) {
        held_fd = -1;
        return false;
    }
    vt_mode mode{};
    mode.mode = VT_PROCESS;
    mode.relsig = SWITCH_SIGNAL;
    mode.acqsig = SWITCH_SIGNAL;
    if (ioctl(fd, VT_SETMODE, &mode) != 0) {
        signal(SWITCH_SIGNAL, SIG_DFL);
        held_fd = -1;
        return false;
    }
    return true;
}

void give_back_switching(int fd) {
    vt_mode mode{};
    mode.mode = VT_AUTO;
    ioctl(fd, VT_SETMODE, &mode);
    held_fd = -1;
    signal(SWITCH_SIGNAL, SIG_IGN);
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
    process_mode_ = take_process_mode(fd_);
}

void VirtualTerminal::restore() {
    if (fd_ < 0) {
        return;
    }
    if (process_mode_) {
        give_back_switching(fd_);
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
