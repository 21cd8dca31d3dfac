// Presenting a whole 640x400 picture, against a plain copy of its 256,000 bytes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "display/video.h"
#include "platform/video_bios.h"
#include "support/test_host.h"

namespace {

constexpr std::size_t PICTURE_BYTES = 640 * 400;

// The rows point into the pixels, so a copy of this object would still refer to the original's
// memory.
struct BenchPicture {
    BenchPicture() : pixels(400, std::vector<std::uint8_t>(640, 0x5A)) {
        for (auto& row : pixels) {
            rows.push_back(row.data());
        }
    }
    std::vector<std::vector<std::uint8_t>> pixels;
    std::vector<std::uint8_t*> rows;
};

// The mean over all rounds, loop overhead included; rounds must be above zero, since it is the
// divisor.
template <class F> double nanoseconds_each(int rounds, F&& work) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        work();
    }
    const std::chrono::duration<double, std::nano> elapsed =
        std::chrono::steady_clock::now() - start;
    return elapsed.count() / rounds;
}

// Nanoseconds for one memcpy of a picture's bytes.
double memcpy_nanoseconds() {
    // Measured once per process, so the results for all adapters are divided by the same figure.
    static const double nanoseconds = [] {
        std::vector<std::uint8_t> source(PICTURE_BYTES, 1), target(PICTURE_BYTES);
        return nanoseconds_each(2000, [&] {
            std::memcpy(target.data(), source.data(), PICTURE_BYTES);
            // Without these two calls the compiler could drop a copy whose result is never read.
            benchmark::DoNotOptimize(target.data());
            benchmark::ClobberMemory();
        });
    }();
    return nanoseconds;
}

void BM_Memcpy256000(benchmark::State& state) {
    std::vector<std::uint8_t> source(PICTURE_BYTES, 1), target(PICTURE_BYTES);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), PICTURE_BYTES);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * PICTURE_BYTES));
}

void BM_ShowPicture(benchmark::State& state) {
    testing_support::fresh_machine();
    AdapterType = static_cast<std::int16_t>(state.range(0));
    load_palette(CUBE_PALETTE);
    BenchPicture picture;
    const double copy = memcpy_nanoseconds();
    // The mode set at the start of every presentation clears the 256 KB of video
    // memory, as the BIOS does; the rest is the banked copy itself.
    const double mode_set = nanoseconds_each(2000, [] { pc::bios_set_mode(0x5E); });
    // The loop is timed by hand as well, because the counters need the time per iteration inside
    // this function.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        show_picture(picture.rows.data(), 0, 0, 0, 0, 400, 640);
    }
    const std::chrono::duration<double, std::nano> elapsed =
        std::chrono::steady_clock::now() - start;
    const double each = elapsed.count() / static_cast<double>(state.iterations());
    state.counters["x_memcpy"] = each / copy;
    // Should a presentation take 60 units, the mode set 20 and a memcpy 10, the two counters read
    // 6 and 4. The two times come from separate measurements, so this is an estimate.
    state.counters["x_memcpy_without_mode_set"] = (each - mode_set) / copy;
}

BENCHMARK(BM_Memcpy256000);
BENCHMARK(BM_ShowPicture)->Arg(ADAPTER_VGA)->Arg(ADAPTER_PARADISE)->Arg(ADAPTER_ATI);

} // namespace
