// Rebuilding a kiosk after one edited text: the demo (15 pictures), and a kiosk of
// 300 pictures, with and without the preview (which runs the kiosk program).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "authoring/build.h"
#include "demo/demo_kiosk.h"
#include "image/image_io.h"
#include "preview/preview.h"
#include "support/atomic_file.h"

namespace {

namespace fs = std::filesystem;

// Where a kiosk's manifest, photographs and texts lie, and where its build goes. A benchmark edits
// a text under source and builds again into the same out, so both paths must stay the same from
// one build to the next.
struct Kiosk {
    std::string source, out;
};

// A directory for the bench's kiosks, removed at the end.
struct Scratch {
    // The process id in the name keeps two runs at the same time out of each other's files.
    fs::path path =
        fs::temp_directory_path() / ("vgakiosk-authoring-bench-" + std::to_string(getpid()));
    Scratch() { fs::create_directories(path); }
    ~Scratch() { fs::remove_all(path); }
};

// The directory is made on the first call and removed when the program exits normally. Both kiosks
// call this while they are being set up, so no files are written before the directory exists.
const fs::path& scratch() {
    static const Scratch s;
    return s.path;
}

// Written once, on the first call, and then shared by the runs with and without the preview. Edits
// to its texts therefore carry over from one run to the next.
const Kiosk& demo_kiosk() {
    static const Kiosk kiosk = [] {
        const tool::demo::DemoBuild demo =
            tool::demo::write_demo_kiosk((scratch() / "demo").string());
        return Kiosk{demo.source, demo.kiosk};
    }();
    return kiosk;
}

// 300 pictures on 30 places, each its own photograph and text.
const Kiosk& large_kiosk() {
    // Generating and building 300 pictures is slow, so the static keeps it to once per process and
    // outside the timed loop.
    static const Kiosk kiosk = [] {
        const fs::path source = scratch() / "large";
        fs::create_directories(source);
        std::string manifest = "title = \"Large\"\nmap = \"map.png\"\n";
        tool::RgbImage map(230, 230);
        tool::write_png((source / "map.png").string(), map);
        for (int p = 0; p < 30; ++p) {
            // Six columns and five rows of places. Place 29 is in column 5, row 4, so it starts at
            // x 192, y 182 and ends at 224, 221, inside the 230 x 230 map. The steps of 38 and 45
            // exceed the largest outline, 32 by 40, so no two places overlap.
            const int x = 2 + (p % 6) * 38, y = 2 + (p / 6) * 45;
            manifest += "\n[[place]]\nname = \"Place " + std::to_string(p) + "\"\noutline = [" +
                        std::to_string(x) + ", " + std::to_string(y) + ", " +
                        std::to_string(x + 30 + p % 3) + ", " + std::to_string(y + 40 - p % 4) +
                        "]\n";
            for (int k = 0; k < 10; ++k) {
                // Numbers run from 0 to 299 across all places: 123 is picture 3 of place 12, whose
                // text the benchmark edits.
                const std::string n = std::to_string(p * 10 + k);
                tool::RgbImage photo(320, 200);
                for (std::size_t i = 0; i < photo.rgb.size(); ++i) {
                    // The factor differs for each picture, which makes the photographs differ, and
                    // the cast wraps at 256. For picture 123 the factor is 124: byte 7 is 124,
                    // byte 14 is 248, and byte 21 is 372 - 256 = 116.
                    photo.rgb[i] = static_cast<std::uint8_t>(i * (p * 10 + k + 1) / 7);
                }
                tool::write_png((source / (n + ".png")).string(), photo);
                // The text has a file of its own, so that an edit to it leaves the manifest
                // unchanged.
                tool::write_file_atomically((source / (n + ".txt")).string(),
                                            "Picture " + n + "\n");
                manifest +=
                    "[[place.picture]]\nphoto = \"" + n + ".png\"\ntext_file = \"" + n + ".txt\"\n";
            }
        }
        tool::write_file_atomically((source / "kiosk.toml").string(), manifest);
        const Kiosk k{source.string(), (scratch() / "large-kiosk").string()};
        tool::build_kiosk({k.source, k.out, nullptr});
        return k;
    }();
    return kiosk;
}

tool::BuildRequest request(const Kiosk& kiosk, bool preview) {
    tool::BuildRequest r{kiosk.source, kiosk.out, nullptr};
    if (preview) {
        // The callback copies the output path, because the request is returned and used after this
        // call. The picture goes into the directory that the build passes in, while the kiosk's
        // final path is handed on separately.
        r.finish = [out = kiosk.out](const std::string& directory, const tool::Manifest& m,
                                     const tool::CheckReport& check) {
            tool::write_png((fs::path(directory) / "preview.png").string(),
                            tool::make_build_preview(directory, out, m.map_file, m.catalogue_file,
                                                     VGAKIOSK_BINARY, check)
                                .sheet);
        };
    }
    return r;
}

void rebuild_after_one_text(benchmark::State& state, const Kiosk& kiosk, const std::string& text,
                            bool preview) {
    static int edit = 0; // across runs, so that every rebuild sees a new text
    // A first build with the same request, so that the timed ones find what it keeps.
    tool::build_kiosk(request(kiosk, preview));
    for (auto _ : state) {
        // Writing the edited text is not part of a rebuild, so the clock stands still for it.
        state.PauseTiming();
        tool::write_file_atomically(kiosk.source + "/" + text,
                                    "Edited text, edit " + std::to_string(++edit) + "\n");
        state.ResumeTiming();
        const tool::BuildResult result = tool::build_kiosk(request(kiosk, preview));
        // The figure only means something if the build reused everything but the one text. Any
        // other count, none included, ends the run with an error instead of a misleading time.
        if (result.converted.size() != 1) {
            state.SkipWithError("not just the edited text was made again");
            break;
        }
    }
}

void BM_RebuildDemoAfterOneText(benchmark::State& state) {
    rebuild_after_one_text(state, demo_kiosk(), "texts/bay.txt", state.range(0) != 0);
}
BENCHMARK(BM_RebuildDemoAfterOneText)
    ->ArgName("preview")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

void BM_Rebuild300PicturesAfterOneText(benchmark::State& state) {
    rebuild_after_one_text(state, large_kiosk(), "123.txt", state.range(0) != 0);
}
BENCHMARK(BM_Rebuild300PicturesAfterOneText)
    ->ArgName("preview")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
