/*
 * Writes the event trace to one file shared by the whole process, which is also the on/off switch:
 * while none is open, trace returns at once.
 */
#include "platform/trace.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <memory>

#include "platform/c_file.h"
#include "platform/host.h"

namespace pc {

namespace {

CFile trace_file;

} // namespace

bool trace_open(const char* path) {
    trace_file.reset(std::fopen(path, "w"));
    return trace_file != nullptr;
}

void trace(const char* format, ...) {
    if (!trace_file) {
        return;
    }
    std::fprintf(trace_file.get(), "%" PRIu64 " ", host().elapsed_ms());
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(trace_file.get(), format, arguments);
    va_end(arguments);
    std::fputc('\n', trace_file.get());
    // Flushed after each line, so the events up to an abrupt end are in the file.
    std::fflush(trace_file.get());
}

void trace_close() {
    trace_file.reset();
}

} // namespace pc
