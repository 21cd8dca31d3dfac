/*
 * Flushes both output streams and closes the trace by hand, since std::_Exit runs no exit
 * handlers.
 */
#include "host/process_end.h"

#include <cstdio>
#include <cstdlib>

#include "platform/trace.h"

namespace host {

void end_process(int status) {
    std::fflush(stdout);
    std::fflush(stderr);
    pc::trace_close();
    std::_Exit(status);
}

} // namespace host
