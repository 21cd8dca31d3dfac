// Reading a 400 x 640 raw picture into a row image, against one fread of the same
// 256,000-byte file into one block (both open, read and close the file).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "picture/raw_file.h"
#include "picture/row_image.h"
#include "support/test_host.h"

namespace {

constexpr std::size_t PICTURE_BYTES = 640 * 400;
using Clock = std::chrono::steady_clock;

const std::string& picture_file() {
    static const std::string path = [] {
        const auto file = std::filesystem::temp_directory_path() /
                          ("vgakiosk-bench-" + std::to_string(getpid()) + ".vga");
        std::ofstream(file, std::ios::binary) << std::string(PICTURE_BYTES, '\x5A');
        return file.string();
    }();
    return path;
}

void read_whole_file(std::vector<std::uint8_t>& target) {
    std::FILE* file = std::fopen(picture_file().c_str(), "rb");
    benchmark::DoNotOptimize(std::fread(target.data(), 1, PICTURE_BYTES, file));
    std::fclose(file);
    benchmark::ClobberMemory();
}

void BM_FreadWholeFile(benchmark::State& state) {
    std::vector<std::uint8_t> target(PICTURE_BYTES);
    for (auto _ : state) {
        read_whole_file(target);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * PICTURE_BYTES));
}

// Each iteration also times one whole-file fread next to the load, so that the ratio
// x_fread compares the two under the same conditions.
void BM_LoadRawRows(benchmark::State& state) {
    testing_support::fresh_machine();
    RowImage image = alloc_rows(PICTURE_ROWS, PICTURE_WIDTH, pc::AllocSite::picture_buffer);
    std::vector<std::uint8_t> target(PICTURE_BYTES);
    Clock::duration loading{}, reading{};
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(
            load_raw_rows(picture_file().c_str(), image, 0, 0, PICTURE_ROWS, PICTURE_WIDTH));
        benchmark::ClobberMemory();
        const auto loaded = Clock::now();
        read_whole_file(target);
        const auto read = Clock::now();
        loading += loaded - start;
        reading += read - loaded;
        state.SetIterationTime(std::chrono::duration<double>(loaded - start).count());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * PICTURE_BYTES));
    state.counters["x_fread"] =
        std::chrono::duration<double>(loading) / std::chrono::duration<double>(reading);
    free_rows(image, PICTURE_ROWS);
}

BENCHMARK(BM_FreadWholeFile);
BENCHMARK(BM_LoadRawRows)->UseManualTime();

} // namespace
