// The program's one way out.
#pragma once

#include <cstdint>

// Text mode, the message without a line end, every file closed, exit with code.
[[noreturn]] void fatal_exit(const char* message, std::int16_t code);

// The interrupt signal's handler: Ctrl-C ends the program.
void on_interrupt();
