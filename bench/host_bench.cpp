// The host's share of a run: the headless clock that every key test, clock reading
// and mouse reading goes through, and rendering the screen for a snapshot or window.
#include <benchmark/benchmark.h>

#include "host/frame.h"
#include "host/headless/headless_host.h"
#include "platform/adapter.h"
#include "platform/clock.h"
#include "support/test_host.h"

namespace {

// Clock readings while the script's next command is far off: the common case.
void BM_HeadlessClockReading(benchmark::State& state) {
    testing_support::fresh_machine();
    auto script = host::parse_script("wait 100000000\nkey a\n", "bench");
    host::HeadlessHost headless(std::get<host::Script>(std::move(script)));
    pc::attach_host(headless);
    headless.start();
    for (auto _ : state) {
        benchmark::DoNotOptimize(pc::clock_seconds());
    }
    // Each reading is one virtual millisecond.
    state.counters["virtual_s_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) / 1000, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessClockReading);

void BM_RenderFrame(benchmark::State& state) {
    testing_support::fresh_machine();
    pc::adapter().mode = static_cast<std::uint8_t>(state.range(0));
    for (std::size_t i = 0; i < pc::VIDEO_MEMORY_BYTES; ++i) {
        pc::adapter().memory[i] = static_cast<std::uint8_t>(i * 7);
    }
    host::Frame frame;
    for (auto _ : state) {
        host::render_frame(frame);
        benchmark::DoNotOptimize(frame.rgb.data());
    }
}
BENCHMARK(BM_RenderFrame)->Arg(pc::MODE_TEXT)->Arg(pc::MODE_PLANAR)->Arg(pc::MODE_PARADISE);

} // namespace
