// Kiosks as they arrive from DOS machines: the demo kiosk with every file name in
// upper case, as DOS lists them, or in lower case, as a FAT mount shows them, while
// the catalogue and the command line name them as before; and a kiosk whose
// pictures sit in a subdirectory that the catalogue names with backslashes. Each
// runs on every adapter and shows the same screens at the same moments as the
// original, with the same trace where the program names the same files.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "blackbox/catalogue_places.h"
#include "blackbox/harness.h"

namespace blackbox {
namespace {

namespace fs = std::filesystem;

// The demo builds its kiosk into DIR/kiosk; only the kiosk's own files are copied.
void write_demo(const KioskDir& dir) {
    for (const auto& entry : fs::directory_iterator(demo_kiosk() / "kiosk")) {
        if (entry.is_regular_file() && entry.path().filename().string().front() != '.' &&
            entry.path().filename() != "preview.png") {
            fs::copy_file(entry.path(), dir.path() / entry.path().filename());
        }
    }
}

std::string in_case(std::string name, bool upper) {
    for (char& c : name) {
        c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c))
                                    : std::tolower(static_cast<unsigned char>(c)));
    }
    return name;
}

void rename_all(const KioskDir& dir, bool upper) {
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        fs::rename(entry.path(), dir.path() / in_case(name, upper));
    }
}

// The pictures and texts moved into the subdirectory folder, and the catalogue's
// picture lines naming them as folder_in_catalogue\NAME.
void move_pictures_into(const KioskDir& dir, const std::string& folder,
                        const std::string& folder_in_catalogue) {
    fs::create_directory(dir.path() / folder);
    std::istringstream in(read_file(dir.file("catalogue.txt")));
    std::string catalogue, line;
    for (int n = 0; std::getline(in, line); ++n) {
        if (n > 0 && n % 2 == 0) {
            const std::string name = line.substr(0, line.find('\r'));
            for (const std::string& file : {name, name.substr(0, name.size() - 3) + "txt"}) {
                if (fs::exists(dir.file(file))) {
                    fs::rename(dir.file(file), dir.path() / folder / file);
                }
            }
            line = folder_in_catalogue + "\\" + line;
        }
        catalogue += line + "\n";
    }
    std::ofstream(dir.file("catalogue.txt"), std::ios::binary) << catalogue;
}

constexpr const char* SNAPSHOTS[] = {"splash",  "browser", "attract", "browsing",      "selected",
                                     "stepped", "viewing", "back",    "selected_again"};

// The splash, the browser, the attract show, then a visitor who selects a place,
// steps, views the picture, comes back and selects entry 0's place; then Esc.
std::string visit_each_screen(const std::vector<Rectangle>& places) {
    std::size_t other = 1;
    while (other < places.size() && places[other] == places[0]) {
        ++other;
    }
    auto centre = [&](std::size_t n) {
        const Rectangle& p = places.at(n);
        return std::to_string((p.left + p.right) / 2) + " " +
               std::to_string((p.top + p.bottom) / 2);
    };
    std::ostringstream script;
    script << "wait 3\nsnapshot splash.ppm\nwait 6\nsnapshot browser.ppm\n"
           << "wait 6\nsnapshot attract.ppm\nwait 5\nclick\nwait 0.9\nsnapshot browsing.ppm\n"
           << "click " << centre(other) << "\nwait 0.9\nsnapshot selected.ppm\n"
           << "click 300 200\nwait 0.9\nsnapshot stepped.ppm\n"
           << "click 300 70\nwait 0.9\nsnapshot viewing.ppm\n"
           << "click\nwait 0.9\nsnapshot back.ppm\n"
           << "click " << centre(0) << "\nwait 0.9\nsnapshot selected_again.ppm\n"
           << "key esc\nwait 1\n";
    return script.str();
}

struct Visit {
    std::vector<std::string> screens; // the snapshots' bytes
    std::string trace;
};

Visit run_visit(const KioskDir& dir, const std::string& script, const char* adapter) {
    const RunResult run =
        run_headless(dir, script, {"--trace", "trace.log", "island.vga", "catalogue.txt", adapter});
    EXPECT_EQ(0, run.exit_status);
    EXPECT_EQ("Program terminated by user...", run.out);
    EXPECT_EQ("", run.err);
    Visit result;
    for (const char* snapshot : SNAPSHOTS) {
        result.screens.push_back(read_file(dir.file(std::string(snapshot) + ".ppm")));
        EXPECT_FALSE(result.screens.back().empty()) << snapshot;
    }
    result.trace = read_file(dir.file("trace.log"));
    return result;
}

void expect_same_snapshots(const Visit& copy, const Visit& original) {
    for (std::size_t i = 0; i < std::size(SNAPSHOTS); ++i) {
        EXPECT_TRUE(copy.screens[i] == original.screens[i]) << SNAPSHOTS[i] << " differs";
    }
}

class DosCopiedKiosk : public testing::TestWithParam<const char*> {};

// One test for every kind of copy, each compared with one run of the original.
TEST_P(DosCopiedKiosk, ShowsWhatTheOriginalShows) {
    KioskDir original, upper, lower, moved, moved_lower;
    for (const KioskDir* dir : {&original, &upper, &lower, &moved, &moved_lower}) {
        write_demo(*dir);
    }
    rename_all(upper, true);
    rename_all(lower, false);
    ASSERT_TRUE(fs::exists(upper.file("CATALOGUE.TXT")) && fs::exists(upper.file("FIRST.VGA")));
    ASSERT_TRUE(fs::exists(lower.file("port1.vga")) && fs::exists(lower.file("port1.txt")));
    move_pictures_into(moved, "PICS", "PICS");
    move_pictures_into(moved_lower, "pics", "Pics");
    ASSERT_NE(read_file(moved.file("catalogue.txt")).find("PICS\\PORT1.VGA"), std::string::npos);

    const std::string script = visit_each_screen(read_places(original.file("catalogue.txt")));
    const Visit expected = run_visit(original, script, GetParam());
    for (const KioskDir* copy : {&upper, &lower}) {
        SCOPED_TRACE(copy == &upper ? "upper case" : "lower case");
        const Visit got = run_visit(*copy, script, GetParam());
        expect_same_snapshots(got, expected);
        EXPECT_TRUE(got.trace == expected.trace) << "the traces differ";
    }
    // Pictures in a subdirectory that the catalogue names with a backslash.
    for (const KioskDir* copy : {&moved, &moved_lower}) {
        SCOPED_TRACE(copy == &moved ? "PICS" : "pics named Pics");
        const Visit got = run_visit(*copy, script, GetParam());
        expect_same_snapshots(got, expected);
        const std::string opened =
            std::string(" file-open ") + (copy == &moved ? "PICS" : "Pics") + "\\PORT1.VGA ok\n";
        EXPECT_NE(got.trace.find(opened), std::string::npos) << opened;
    }
}

INSTANTIATE_TEST_SUITE_P(Adapters, DosCopiedKiosk, testing::Values("0", "1", "2"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string("adapter") + info.param;
                         });

} // namespace
} // namespace blackbox
