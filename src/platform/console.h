// The console: standard output (shown on the text screen while in text mode), the
// BIOS keyboard queue, and the one command the command interpreter is asked to run.
#pragma once

#include <cstdint>
#include <string_view>

namespace pc {

// Writes text to standard output unchanged and flushes it; in text mode it also
// appears on the text screen at the cursor.
void console_print(std::string_view text);

// Writes text to standard error unchanged: diagnostics for whoever sets the kiosk up,
// never shown on the screen.
void console_print_error(std::string_view text);

// Whether a key is waiting (like kbhit).
bool console_key_waiting();

// Reads one key code without echo, waiting for one (like getch): an extended key
// gives 0 and then its scan code.
int console_read_key();

// The code console_read_key gives for the Esc key.
constexpr int ESC = 27;

// The command interpreter: "cls" clears the text screen and gives 0; anything else
// is not a known command and gives -1. No shell is started.
int console_system(const char* command);

// Host side: one keystroke into the keyboard queue. A plain key (scan 0) queues the
// one code ascii; an extended key (ascii 0, scan not 0) queues 0 and then scan. The
// queue holds 30 codes, like the BIOS buffer's 15 keystrokes, and drops any beyond.
void console_queue_key(std::uint8_t ascii, std::uint8_t scan = 0);

// Back to power-up: an empty queue (part of reset_machine).
void reset_console();

} // namespace pc
