// One whole rebuild of the browser screen, as the return from a picture view does it:
// the static screen, the saved strips and map with every outline, the gauge and the
// information panel with its text file.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/browser_setup.h"
#include "browser/info_panel.h"
#include "browser/screen.h"
#include "display/video.h"
#include "picture/catalogue.h"
#include "picture/row_image.h"
#include "support/test_host.h"

namespace {

constexpr int ENTRIES = 8;

void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

// A small kiosk in a temporary directory, which is the working directory while the
// kiosk lives: the information panel opens its text files from there.
class BenchKiosk {
  public:
    BenchKiosk() {
        std::string name = (std::filesystem::temp_directory_path() / "vgakiosk-bench-XXXXXX");
        if (::mkdtemp(name.data()) == nullptr) {
            throw std::runtime_error("mkdtemp");
        }
        dir_ = name;
        write_file(dir_ / "text1.vga", std::string(30 * 130, '\x09'));
        write_file(dir_ / "text2.vga", std::string(30 * 640, '\x0B'));
        write_file(dir_ / "map.raw", std::string(256 * 256, '\x02'));
        std::string catalogue = std::to_string(ENTRIES - 1) + "\n";
        for (int n = 0; n < ENTRIES; ++n) {
            const int top = 35 + 25 * n;
            catalogue += std::to_string(top) + ",20," + std::to_string(top + 20) + ",200\n";
            catalogue += "PIC" + std::to_string(n) + ".VGA\n";
            std::string text;
            for (int line = 0; line < 11; ++line) {
                text += "A line of text that describes the place, about sixty characters.\n";
            }
            write_file(dir_ / ("PIC" + std::to_string(n) + ".txt"), text);
        }
        write_file(dir_ / "catalog.txt", catalogue);
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    ~BenchKiosk() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::remove_all(dir_, ignored);
    }
    BenchKiosk(const BenchKiosk&) = delete;
    BenchKiosk& operator=(const BenchKiosk&) = delete;

  private:
    std::filesystem::path dir_, previous_;
};

void BM_BrowserRebuild(benchmark::State& state) {
    BenchKiosk kiosk;
    testing_support::fresh_machine();
    AdapterType = ADAPTER_PARADISE;
    if (picture_buffer == nullptr) {
        picture_buffer = alloc_rows(PICTURE_ROWS, PICTURE_WIDTH, pc::AllocSite::picture_buffer);
    }
    // Fills the catalogue and the saved blocks; like the program's own, they are never
    // freed, so each run of this benchmark leaves one set behind.
    set_up_browser("map.raw", "catalog.txt");
    std::int16_t n = 0;
    for (auto _ : state) {
        draw_browser_screen();
        redraw_map_layer();
        draw_position_gauge(n);
        show_place_info(n);
        n = static_cast<std::int16_t>((n + 1) % ENTRIES);
    }
}
BENCHMARK(BM_BrowserRebuild)->Unit(benchmark::kMicrosecond);

} // namespace
