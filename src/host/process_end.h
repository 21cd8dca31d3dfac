// How a native host ends the process, once the program has taken its way out
// (pc::fatal_exit) or a host cannot go on.
#pragma once

namespace host {

// Flushes what the program printed and the trace, then ends the process with status.
// The end comes from deep inside the program's own calls (a fatal exit in the middle
// of the browser's loop, or a host's watchdog thread), where the globals those calls
// still use must not be destroyed under them: so no static destructors or atexit
// handlers run, and nothing else is flushed.
[[noreturn]] void end_process(int status);

} // namespace host
