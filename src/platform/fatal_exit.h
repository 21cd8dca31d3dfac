// The program's one way out, open to every module. The platform prints the message,
// closes the files and ends the process itself; what a module above it must undo
// first (the display's return to text mode) it registers as a shut-down step, so
// that the way out knows no module above the platform.
#pragma once

#include <cstdint>

namespace pc {

using ShutdownStep = void (*)();

// Shut-down steps run in the order of their first registration, before the message;
// registering a step again changes nothing.
void at_fatal_exit(ShutdownStep step);

// The shut-down steps, the message without a line end, every file closed, exit with
// code's low 8 bits. Called again from a shut-down step, it ends at once with that
// call's message and code, running no step again.
[[noreturn]] void fatal_exit(const char* message, std::int16_t code);

// No shut-down steps and no way out under way, as at power-up.
void clear_shutdown_steps();

} // namespace pc
