/*
 * Keeps one scratch directory per process, writes fuzz inputs there as real files, and turns a
 * failed check into an abort. LLVMFuzzerInitialize runs before the first input, silencing standard
 * output and creating the directory. Failure messages go to standard error, so they stay visible.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fuzz {

namespace {

struct ScratchDirectory {
    std::string path;
    ScratchDirectory() {
        path = "/dev/shm/vgakiosk-fuzz-" + std::to_string(::getpid());
        std::filesystem::create_directories(path);
    }
    ~ScratchDirectory() {
        // The error_code overload keeps a failed removal from throwing out of the destructor,
        // which would terminate the process.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

} // namespace

const std::string& directory() {
    static const ScratchDirectory scratch;
    return scratch.path;
}

std::string write_file(std::string_view name, const std::uint8_t* data, std::size_t size) {
    const std::string path = directory() + "/" + std::string(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", path.c_str());
        std::abort();
    }
    return path;
}

void power_on() {
    // The static's initialiser runs fresh_machine on the first call only; the value itself carries
    // no meaning.
    static const bool on = (testing_support::fresh_machine(), true);
    (void)on;
}

// The program prints its fatal-exit messages on standard output, once a run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
        std::abort();
    }
    directory();
    return 0;
}

void check_failed(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

} // namespace fuzz
