// The host's share of a run: the headless clock that every key test, clock reading
// and mouse reading goes through, and rendering the screen for a snapshot or window.
#include <benchmark/benchmark.h>

#include "host/frame.h"
#include "host/headless/headless_host.h"
#include "platform/adapter.h"
#include "platform/clock.h"
#include "platform/mouse_driver.h"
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

// A screen in mode `mode` with every byte of memory and every text cell set.
void fill_screen(std::uint8_t mode) {
    testing_support::fresh_machine();
    pc::Adapter& a = pc::adapter();
    a.mode = mode;
    for (std::size_t i = 0; i < pc::VIDEO_MEMORY_BYTES; ++i) {
        a.memory[i] = static_cast<std::uint8_t>(i * 7);
    }
    for (std::size_t i = 0; i < a.text.size(); ++i) {
        a.text[i] = {static_cast<std::uint8_t>(i * 13), static_cast<std::uint8_t>(i * 5)};
    }
}

// Every row of the screen differs from the frame's: a new picture, a mode set.
void BM_RenderFrame(benchmark::State& state) {
    fill_screen(static_cast<std::uint8_t>(state.range(0)));
    pc::Adapter& a = pc::adapter();
    host::Frame frame;
    host::render_frame(frame);
    for (auto _ : state) {
        state.PauseTiming();
        for (std::uint8_t& byte : a.memory) {
            byte = static_cast<std::uint8_t>(byte + 1);
        }
        for (pc::TextCell& cell : a.text) {
            ++cell.character;
        }
        state.ResumeTiming();
        host::render_frame(frame);
        benchmark::DoNotOptimize(frame.rgb.data());
    }
}
BENCHMARK(BM_RenderFrame)->Arg(pc::MODE_TEXT)->Arg(pc::MODE_PLANAR)->Arg(pc::MODE_PARADISE);

// The frames of a visitor's visit: the pointer moves on the graphics screens, a line of
// text is written on the text screen.
void BM_RenderFrameSmallChange(benchmark::State& state) {
    fill_screen(static_cast<std::uint8_t>(state.range(0)));
    pc::MouseRegisters show;
    show.ax = 1;
    pc::mouse_interrupt(show);
    host::Frame frame;
    host::render_frame(frame);
    int step = 0;
    for (auto _ : state) {
        ++step;
        pc::mouse_moved_to(100 + step % 300, 50 + step % 200);
        pc::adapter().text[pc::TEXT_COLUMNS * (step % pc::TEXT_ROWS)].character =
            static_cast<std::uint8_t>(step);
        host::render_frame(frame);
        benchmark::DoNotOptimize(frame.rgb.data());
    }
}
BENCHMARK(BM_RenderFrameSmallChange)
    ->Arg(pc::MODE_TEXT)
    ->Arg(pc::MODE_PLANAR)
    ->Arg(pc::MODE_PARADISE);

} // namespace
