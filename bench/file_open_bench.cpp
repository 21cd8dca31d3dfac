// Opening a file: by its exact name, which costs one open as before DOS names were
// looked up, against a plain fopen of the same file; and by a name that differs in
// case or is written with a backslash, which a directory listing resolves. A
// directory of 40 files, as a kiosk has, holds it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/files.h"
#include "support/test_host.h"

namespace {

namespace fs = std::filesystem;

// Written on first use, removed when the benchmarks end.
class KioskDirectory {
  public:
    KioskDirectory()
        : path_(fs::temp_directory_path() / ("vgakiosk-open-bench-" + std::to_string(getpid()))) {
        fs::create_directories(path_ / "PICS");
        for (int i = 0; i < 40; ++i) {
            std::ofstream(path_ / ("PIC" + std::to_string(i) + ".VGA")) << "x";
            std::ofstream(path_ / "PICS" / ("PIC" + std::to_string(i) + ".VGA")) << "x";
        }
    }
    ~KioskDirectory() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

const fs::path& kiosk_directory() {
    static const KioskDirectory directory;
    return directory.path();
}

void BM_FopenExactName(benchmark::State& state) {
    const std::string name = (kiosk_directory() / "PIC20.VGA").string();
    for (auto _ : state) {
        std::FILE* file = std::fopen(name.c_str(), "rb");
        benchmark::DoNotOptimize(file);
        std::fclose(file);
    }
}

void open_and_close(benchmark::State& state, const std::string& name) {
    testing_support::fresh_machine();
    for (auto _ : state) {
        pc::File* file = pc::file_open(name.c_str(), false);
        if (file == nullptr) {
            state.SkipWithError("not found");
            return;
        }
        pc::file_close(file);
    }
}

void BM_FileOpenExactName(benchmark::State& state) {
    open_and_close(state, (kiosk_directory() / "PIC20.VGA").string());
}

void BM_FileOpenOtherCase(benchmark::State& state) {
    open_and_close(state, (kiosk_directory() / "pic20.vga").string());
}

void BM_FileOpenBackslashOtherCase(benchmark::State& state) {
    open_and_close(state, (kiosk_directory() / "pics\\pic20.vga").string());
}

BENCHMARK(BM_FopenExactName);
BENCHMARK(BM_FileOpenExactName);
BENCHMARK(BM_FileOpenOtherCase);
BENCHMARK(BM_FileOpenBackslashOtherCase);

} // namespace
