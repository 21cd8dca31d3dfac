// What every fuzz target needs: the fuzz input as a real file for the program's own
// readers, a machine whose end of the process returns to the fuzzer, and a way to
// stop the run loudly when a check fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/test_host.h"

namespace fuzz {

// Writes bytes to name in this process's directory under /dev/shm (memory, not disk)
// and returns the file's path. The directory is removed when the process ends.
std::string write_file(std::string_view name, const std::uint8_t* data, std::size_t size);

// The directory that write_file writes into.
const std::string& directory();

// Attaches the test host and powers the machine up, the first time only: the readers
// need no fresh machine for each run, and the fuzzer runs faster without one.
void power_on();

// Runs what may end the program through fatal_exit; the test host's power_off throws
// and the run comes back here with the exit status, or -1 when it returned normally.
template <typename Run> int until_program_ends(Run run) {
    try {
        run();
    } catch (const testing_support::ProgramEnded& ended) {
        return ended.status;
    }
    return -1;
}

// A check of the reader's result failed: the fuzzer records the input as a crash.
[[noreturn]] void check_failed(const char* what);
inline void check(bool holds, const char* what) {
    if (!holds) {
        check_failed(what);
    }
}

} // namespace fuzz
