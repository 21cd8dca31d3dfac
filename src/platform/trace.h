// The optional trace: one line per platform event (mode set, DAC load, bank register
// write, mouse driver call, file open, exit), each led by the milliseconds since
// power-up.
#pragma once

namespace pc {

// Opens the trace file; false when it cannot be written.
bool trace_open(const char* path);

// printf-style; does nothing unless a trace is open.
void trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

void trace_close();

} // namespace pc
