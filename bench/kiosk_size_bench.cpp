// The content tools at the sizes the kiosk allows: a build of 2,000 places and 32,768
// entries (the catalogue's most), with its preview, and the wrapping of a 10 MB text.
// Each reports its time and the process's peak memory so far (ru_maxrss), and the
// build what it printed. Run one at a time for a peak of its own:
//   build/bench/vgakiosk_bench --benchmark_filter=BM_BuildLargestKiosk
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "authoring/build.h"
#include "authoring/panel_text.h"
#include "image/image_io.h"
#include "preview/preview.h"
#include "support/atomic_file.h"

namespace {

namespace fs = std::filesystem;

constexpr int PLACES = 2000;
constexpr int ENTRIES = 32768;
constexpr int PHOTOS = 8;

double peak_megabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

struct Scratch {
    fs::path path = fs::temp_directory_path() / ("vgakiosk-size-bench-" + std::to_string(getpid()));
    Scratch() { fs::create_directories(path); }
    ~Scratch() { fs::remove_all(path); }
};

// 2,000 places of random outlines on a 230x230 map, so that many share bounds, with
// 32,768 pictures among them, made from a few photographs, each with its own text,
// named by build after their places.
std::string write_largest_source(const fs::path& source) {
    fs::create_directories(source);
    tool::write_png((source / "map.png").string(), tool::RgbImage(230, 230));
    std::mt19937 random(1);
    for (int k = 0; k < PHOTOS; ++k) {
        tool::RgbImage photo(160, 100);
        for (auto& v : photo.rgb) {
            v = static_cast<std::uint8_t>(random());
        }
        tool::write_png((source / ("p" + std::to_string(k) + ".png")).string(), photo);
    }
    std::uniform_int_distribution<int> corner(3, 200);
    std::uniform_int_distribution<int> size(4, 25);
    std::string manifest = "title = \"Largest\"\nmap = \"map.png\"\n";
    int entry = 0;
    for (int p = 0; p < PLACES; ++p) {
        const int x = corner(random), y = corner(random);
        manifest += "\n[[place]]\nname = \"Place " + std::to_string(p) + "\"\noutline = [" +
                    std::to_string(x) + ", " + std::to_string(y) + ", " +
                    std::to_string(x + size(random)) + ", " + std::to_string(y + size(random)) +
                    "]\n";
        const int pictures = ENTRIES / PLACES + (p < ENTRIES % PLACES ? 1 : 0);
        for (int k = 0; k < pictures; ++k, ++entry) {
            manifest += "[[place.picture]]\nphoto = \"p" + std::to_string(entry % PHOTOS) +
                        ".png\"\ntext = \"Entry " + std::to_string(entry) + "\"\n";
        }
    }
    tool::write_file_atomically((source / "kiosk.toml").string(), manifest);
    return source.string();
}

void BM_BuildLargestKiosk(benchmark::State& state) {
    const Scratch scratch;
    const std::string source = write_largest_source(scratch.path / "source");
    const std::string out = (scratch.path / "kiosk").string();
    tool::BuildResult result;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        state.ResumeTiming();
        tool::BuildRequest request{source, out, nullptr};
        request.finish = [&](const std::string& directory, const tool::Manifest& m,
                             const tool::CheckReport& check) {
            tool::write_png((fs::path(directory) / "preview.png").string(),
                            tool::make_build_preview(directory, out, m.map_file, m.catalogue_file,
                                                     VGAKIOSK_BINARY, check)
                                .sheet);
        };
        result = tool::build_kiosk(request);
    }
    std::size_t bytes = 0;
    for (const std::string& m : result.messages) {
        bytes += m.size() + 1;
    }
    state.counters["entries"] = result.entries;
    state.counters["places"] = result.places;
    state.counters["errors"] = result.errors;
    state.counters["lines"] = static_cast<double>(result.messages.size());
    state.counters["output_MB"] = static_cast<double>(bytes) / 1e6;
    std::error_code error;
    state.counters["preview_MB"] =
        static_cast<double>(fs::file_size(fs::path(out) / "preview.png", error)) / 1e6;
    state.counters["peak_MB"] = peak_megabytes();
}
BENCHMARK(BM_BuildLargestKiosk)->Iterations(1)->Unit(benchmark::kSecond);

// 10 MB of words on one line, and the same in lines of 200 characters.
void BM_WrapTenMegabytes(benchmark::State& state) {
    std::string text;
    const std::string word = state.range(0) != 0 ? "harbour " : "harbour";
    while (text.size() < 10'000'000) {
        text += word;
        if (state.range(1) != 0 && text.size() % 200 < word.size()) {
            text += '\n';
        }
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(tool::make_panel_text(text));
    }
    state.counters["peak_MB"] = peak_megabytes();
}
BENCHMARK(BM_WrapTenMegabytes)
    ->ArgNames({"blanks", "lines"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace
