// The graphics layer's costly paths on the browser screen: the map drawn pixel by
// pixel at set-up, and the map block saved and put back.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "display/graphics.h"
#include "platform/adapter.h"
#include "platform/video_bios.h"
#include "support/test_host.h"

namespace {

constexpr int MAP_SIDE = 256;

// Each benchmark starts from here, so nothing drawn or set by an earlier one carries over.
void browser_screen() {
    testing_support::fresh_machine();
    pc::bios_set_mode(pc::MODE_PLANAR);
    reset_graphics_state();
}

// A 256 x 256 map of all 16 colours and some bytes above 15.
struct MapImage {
    // The table holds pointers into these rows, as draw_bitmap16 takes its picture. A copied
    // MapImage would still point into the original's rows, so keep the object in place while its
    // table is in use.
    std::vector<std::vector<std::uint8_t>> rows;
    std::vector<std::uint8_t*> table;

    MapImage() : rows(MAP_SIDE, std::vector<std::uint8_t>(MAP_SIDE)) {
        for (int i = 0; i < MAP_SIDE; ++i) {
            for (int j = 0; j < MAP_SIDE; ++j) {
                // The sum is cut to a byte: in row 0, column 5 gives 15 and column 6 gives 18, so
                // values above 15 come up early.
                rows[i][j] = static_cast<std::uint8_t>(i * 7 + j * 3);
            }
            table.push_back(rows[i].data());
        }
    }
};

void BM_DrawMapBitmap(benchmark::State& state) {
    browser_screen();
    MapImage map;
    for (auto _ : state) {
        // The arguments are top, left, rows and columns, so only the first 230 rows and columns of
        // the 256 x 256 image are drawn.
        draw_bitmap16(map.table.data(), 30, 1, 230, 230);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 230 * 230);
}
BENCHMARK(BM_DrawMapBitmap)->Unit(benchmark::kMicrosecond);

void BM_SaveMapBlock(benchmark::State& state) {
    browser_screen();
    MapImage map;
    draw_bitmap16(map.table.data(), 30, 1, 230, 230);
    // Here x comes before y, unlike in draw_bitmap16. The block takes in rows 30 to 259, just the
    // map's, but runs on to column 261, past the map's last column, 230.
    std::vector<std::uint8_t> block(image_size(1, 30, 261, 259));
    for (auto _ : state) {
        save_block(1, 30, 261, 259, block.data());
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(block.size()));
}
BENCHMARK(BM_SaveMapBlock)->Unit(benchmark::kMicrosecond);

void BM_RestoreMapBlock(benchmark::State& state) {
    browser_screen();
    MapImage map;
    draw_bitmap16(map.table.data(), 30, 1, 230, 230);
    std::vector<std::uint8_t> block(image_size(1, 30, 261, 259));
    // Saved once before the loop, so that the timed part is the restore alone. It goes back to the
    // corner it came from, and the screen looks the same after each iteration.
    save_block(1, 30, 261, 259, block.data());
    for (auto _ : state) {
        restore_block(1, 30, block.data(), PSET);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(block.size()));
}
BENCHMARK(BM_RestoreMapBlock)->Unit(benchmark::kMicrosecond);

void BM_FillWholeScreen(benchmark::State& state) {
    browser_screen();
    for (auto _ : state) {
        draw_rectangle(FILL, 0, 0, 639, 479);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillWholeScreen)->Unit(benchmark::kMicrosecond);

} // namespace
