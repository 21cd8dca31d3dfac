// The interrupt signal that Ctrl-C raises. The operating system's handler only
// records the signal; the program's handler runs later, from ordinary code, at the
// next interrupt point (every key test, clock reading, mouse call and file access),
// so it can safely print, close files and end the process.
#pragma once

namespace pc {

using InterruptHandler = void (*)();

// Records the operating system's SIGINT (and SIGTERM) from now on. Hosts call it
// first thing, so a Ctrl-C that comes before the program installs its handler is kept.
void record_os_interrupts();

// The program's handler; false when the system refuses.
bool signal_install(InterruptHandler handler);

// From now on the signal is ignored, and a pending one is dropped.
void signal_ignore();

// Ctrl-C: from the host (a script's `interrupt`, a window closing) or the OS handler.
// Safe to call from a signal handler.
void raise_interrupt();

// Runs the installed handler when a signal is pending and not ignored.
void interrupt_point();

// Back to power-up: nothing installed, nothing pending (part of reset_machine).
void reset_interrupts();

} // namespace pc
