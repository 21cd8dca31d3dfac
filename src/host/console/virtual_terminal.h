// The console's virtual terminal, switched to graphics while the kiosk shows: the
// kernel then draws no text over the kiosk, and its keyboard types nothing into the
// terminal (the kiosk reads the keyboard itself). The kiosk also holds the terminal
// in front: it takes it in process mode and refuses every request to switch to
// another (Ctrl-Alt-F2, chvt), so that nobody at the kiosk's keyboard reaches
// another console while it runs. Back to text and to switching when it ends.
#pragma once

namespace host {

class VirtualTerminal {
  public:
    // The terminal on standard input when it is a virtual terminal (the service's
    // console), else the one in front (/dev/tty0), where that may be opened; without
    // either the kiosk shows all the same.
    VirtualTerminal();
    VirtualTerminal(const VirtualTerminal&) = delete;
    VirtualTerminal& operator=(const VirtualTerminal&) = delete;
    ~VirtualTerminal() { restore(); }

    // Text mode, the keyboard and switching as they were; safe to call more than once.
    void restore();

  private:
    int fd_ = -1;
    bool own_fd_ = false;
    int keyboard_mode_ = -1;
    bool graphics_ = false;
    bool process_mode_ = false;
};

} // namespace host
