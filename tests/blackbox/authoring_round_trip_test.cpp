// A kiosk unpacked into its source folder and built again shows the same screens:
// the demo kiosk, and a kiosk of raw files written by hand with odd content, through
// the real vgakiosk-tool and vgakiosk on each adapter.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "blackbox/catalogue_places.h"
#include "blackbox/harness.h"
#include "blackbox/tool_run.h"

namespace blackbox {
namespace {

namespace fs = std::filesystem;

// A visitor who ends the attract show, then clicks every place, views its first
// picture and steps through the rest of its pictures, with a snapshot after each.
// The snapshots of picture views are listed in views.
std::string visit_every_picture(const std::vector<Rectangle>& places,
                                const std::vector<int>& pictures,
                                std::vector<std::string>& snapshots) {
    std::ostringstream script;
    script << "wait 20\nclick 300 200\nwait 1\n";
    // Writes the command and records the name together, so that snapshots lists the files the
    // script produces, in the same order.
    auto snapshot = [&](const std::string& name) {
        script << "snapshot " << name << "\n";
        snapshots.push_back(name);
    };
    snapshot("browser.ppm");
    // pictures runs parallel to places and needs an entry for each of them.
    for (std::size_t p = 0; p < places.size(); ++p) {
        const Rectangle& r = places[p];
        const std::string n = std::to_string(p);
        // Aims at the middle of the place: left 10 and right 40 give x = 25.
        script << "click " << (r.left + r.right) / 2 << ' ' << (r.top + r.bottom) / 2
               << "\nwait 1\n";
        snapshot("place" + n + ".ppm");
        // The first click on this spot opens the picture view and the second one leaves it, so
        // that the steps below start from the place again.
        script << "click 320 70\nwait 2\n";
        snapshot("view" + n + ".ppm");
        script << "click 320 70\nwait 1\n";
        // Starts at 1 because opening the place has already shown its first picture. Three
        // pictures at place 0 add place0-next1.ppm and place0-next2.ppm.
        for (int k = 1; k < pictures[p]; ++k) {
            script << "click 320 195\nwait 1\n";
            snapshot("place" + n + "-next" + std::to_string(k) + ".ppm");
        }
    }
    return script.str();
}

// The places of a catalogue, and how many pictures each has: the entries of one
// place follow each other with the same rectangle.
void read_places_and_pictures(const fs::path& catalogue, std::vector<Rectangle>& places,
                              std::vector<int>& pictures) {
    for (const Rectangle& entry : read_places(catalogue)) {
        // Only the previous place is compared, so a rectangle that comes back after a different
        // one counts as a new place. Entries A, A, B give the places A, B with 2 and 1 pictures.
        if (!places.empty() && places.back() == entry) {
            ++pictures.back();
        } else {
            places.push_back(entry);
            pictures.push_back(1);
        }
    }
}

// Runs the same visit in both kiosks on each adapter and compares every snapshot but
// those named in differing.
void expect_same_screens(const fs::path& original, const fs::path& rebuilt, const std::string& map,
                         const std::string& catalogue,
                         const std::vector<std::string>& differing = {}) {
    std::vector<Rectangle> places;
    std::vector<int> pictures;
    // The visit is planned once, from the original's catalogue, so both kiosks receive identical
    // clicks.
    read_places_and_pictures(original / catalogue, places, pictures);
    std::vector<std::string> snapshots;
    const std::string script = visit_every_picture(places, pictures, snapshots);
    for (const char* adapter : {"0", "1", "2"}) {
        // New folders for each adapter, so that a snapshot left by an earlier run cannot pass for
        // one of this run, and the two source folders stay as they are.
        KioskDir a;
        KioskDir b;
        fs::copy(original, a.path(), fs::copy_options::recursive);
        fs::copy(rebuilt, b.path(), fs::copy_options::recursive);
        for (KioskDir* dir : {&a, &b}) {
            const RunResult run = run_headless(*dir, script, {map, catalogue, adapter});
            // A failed ASSERT returns from this helper only: the remaining adapters are skipped
            // and the calling test carries on. Both callers therefore make this their last step.
            ASSERT_EQ(0, run.exit_status) << run.out << run.err;
        }
        for (const std::string& name : snapshots) {
            if (std::find(differing.begin(), differing.end(), name) != differing.end()) {
                continue;
            }
            const std::string first = read_file(a.file(name));
            // Two empty results would compare equal, so the original's snapshot must hold
            // something before the comparison means anything.
            ASSERT_FALSE(first.empty()) << name;
            // Compared inside EXPECT_TRUE because EXPECT_EQ would print the bytes of both images
            // on a mismatch.
            EXPECT_TRUE(first == read_file(b.file(name))) << name << " on adapter " << adapter;
        }
    }
}

TEST(AuthoringRoundTrip, TheDemoUnpackedAndBuiltAgainShowsTheSameScreens) {
    KioskDir work;
    fs::copy(demo_kiosk(), work.path(), fs::copy_options::recursive);
    const RunResult unpacked =
        run_tool(work, {"unpack", "kiosk", "island.vga", "catalogue.txt", "unpacked"});
    ASSERT_EQ(0, unpacked.exit_status) << unpacked.out << unpacked.err;
    const RunResult built = run_tool(work, {"build", "--no-preview", "unpacked", "rebuilt"});
    ASSERT_EQ(0, built.exit_status) << built.out << built.err;
    // The catalogue has to come back byte for byte, while the pictures are judged by the screens
    // they produce.
    EXPECT_EQ(read_file(work.file("kiosk/catalogue.txt")),
              read_file(work.file("rebuilt/catalogue.txt")));
    expect_same_screens(work.file("kiosk"), work.file("rebuilt"), "island.vga", "catalogue.txt");
}

// Raw files as an operator may have written them by hand: names of every case, texts
// with code page 437's box drawing and accents, a place of many pictures, and one
// picture that uses colour 16.
void write_odd_kiosk(const KioskDir& dir) {
    // The seed is fixed and the generator's sequence is set by the C++ standard, so each run tests
    // the same bytes.
    std::mt19937 random(13);
    // Gives n values from 0 to colours - 1. A 16 is drawn again unless with_16 is set, which keeps
    // that colour out of all files but the one meant to have it; with colours at 16 it cannot come
    // up at all.
    auto bytes = [&](std::size_t n, int colours, bool with_16) {
        std::vector<std::uint8_t> b(n);
        for (auto& v : b) {
            do {
                v = static_cast<std::uint8_t>(random() % colours);
            } while (v == 16 && !with_16);
        }
        return b;
    };
    dir.write_bytes("first.vga", bytes(256000, 256, false));
    dir.write_bytes("text1.vga", bytes(3900, 16, false));
    dir.write_bytes("text2.vga", bytes(19200, 16, false));
    dir.write_bytes("Island.Map", bytes(65536, 16, false));
    struct Entry {
        Rectangle r;
        std::string picture;
        std::string text;
    };
    const std::string box = "\xC9\xCD\xCD\xCD\xBB\r\n\xBA \x82 \xBA\r\n\xC8\xCD\xCD\xCD\xBC\r\n";
    std::vector<Entry> entries = {
        {{40, 10, 60, 40}, "lower.vga", "lower case\r\n" + box},
        {{70, 50, 100, 90}, "UPPER.VGA", "UPPER CASE \xB0\xB1\xB2\xDB\r\n"},
        {{110, 100, 140, 150}, "Mixed.Vga", "Mixed Case, caf\x82 cr\x88me\r\n\r\n" + box},
        {{150, 20, 180, 60}, "Sixteen.vga", "colour 16 shows black on adapters 1 and 2\r\n"},
    };
    // Twenty entries in a row with one rectangle, which read_places_and_pictures takes for a
    // single place of 20 pictures. With the four above, the kiosk has 24 entries in 5 places.
    for (int i = 1; i <= 20; ++i) {
        const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
        entries.push_back({{200, 150, 240, 200},
                           "many" + n + ".VgA",
                           "Picture " + n + " of many \xC4\xC4 " + std::string(50, '-') + "\r\n"});
    }
    // The first line is the number of entries less one: 23 for the 24 entries here.
    std::string catalogue = std::to_string(entries.size() - 1) + "\r\n";
    for (const Entry& e : entries) {
        catalogue += std::to_string(e.r.top) + "," + std::to_string(e.r.left) + "," +
                     std::to_string(e.r.bottom) + "," + std::to_string(e.r.right) + "\r\n" +
                     e.picture + "\r\n";
        dir.write_bytes(e.picture, bytes(256000, 256, e.picture == "Sixteen.vga"));
        // Cuts the three letters of the extension and keeps the dot, so UPPER.VGA gets its text in
        // UPPER.txt, the spelling that the test below reads back.
        dir.write_text(e.picture.substr(0, e.picture.size() - 3) + "txt", e.text);
    }
    dir.write_text("Catalog.TXT", catalogue);
}

TEST(AuthoringRoundTrip, AHandWrittenKioskUnpackedAndBuiltAgainShowsTheSameScreens) {
    KioskDir work;
    fs::create_directories(work.file("kiosk"));
    // write_odd_kiosk fills the top of a KioskDir, so the files are made in a folder of their own
    // and then copied to the subfolder that the tool is given.
    KioskDir raw;
    write_odd_kiosk(raw);
    fs::copy(raw.path(), work.file("kiosk"), fs::copy_options::recursive);
    const RunResult unpacked =
        run_tool(work, {"unpack", "kiosk", "Island.Map", "Catalog.TXT", "unpacked"});
    // Status 1 goes with the report on colour 16, yet the unpacked folder must still be complete
    // enough for the build below to succeed with 0.
    EXPECT_EQ(1, unpacked.exit_status) << unpacked.out << unpacked.err;
    EXPECT_NE(std::string::npos, unpacked.out.find("Sixteen.vga: "))
        << "the picture with colour 16 is reported\n"
        << unpacked.out;
    const RunResult built = run_tool(work, {"build", "--no-preview", "unpacked", "rebuilt"});
    ASSERT_EQ(0, built.exit_status) << built.out << built.err;
    EXPECT_EQ(read_file(work.file("kiosk/Catalog.TXT")),
              read_file(work.file("rebuilt/Catalog.TXT")));
    // One text for each style of file name, and one from the place of many pictures.
    for (const char* text : {"lower.txt", "UPPER.txt", "Mixed.txt", "many07.txt"}) {
        EXPECT_EQ(read_file(work.file("kiosk") / text), read_file(work.file("rebuilt") / text))
            << text;
    }
    // Places count from 0, so view3.ppm is the view of Sixteen.vga, the one picture whose screen
    // may differ after the round trip. The snapshot place3.ppm is still compared.
    expect_same_screens(work.file("kiosk"), work.file("rebuilt"), "Island.Map", "Catalog.TXT",
                        {"view3.ppm"});
}

TEST(AuthoringRoundTrip, MistakesInASourceFolderAreNamedByPlaceAndLine) {
    KioskDir work;
    fs::copy(demo_kiosk(), work.path(), fs::copy_options::recursive);
    std::string manifest = read_file(work.file("source/kiosk.toml"));
    // The photograph must be named in the demo's manifest: if find returned npos, replace would
    // throw and the test would fail here. Both names are 15 characters long.
    manifest.replace(manifest.find("photos/lake.png"), 15, "photos/loch.png");
    work.write_text("source/kiosk.toml", manifest);
    const RunResult missing = run_tool(work, {"build", "source", "kiosk"});
    EXPECT_EQ(2, missing.exit_status);
    EXPECT_NE(std::string::npos,
              missing.out.find("place 'Heron Lake', picture 1 (LAKE.VGA): error: the photograph "
                               "'photos/loch.png' is missing"))
        << missing.out;
    // The file came with the copied demo, so this shows that a failed build does not remove
    // earlier output.
    EXPECT_TRUE(fs::exists(work.file("kiosk/LAKE.VGA"))) << "the last build stays as it was";

    // The added header opens with two brackets and closes with one. The manifest still names the
    // missing photograph, but this time the message is expected on the error stream, with a line
    // number instead of a place.
    work.write_text("source/kiosk.toml", manifest + "\n[[place]\n");
    const RunResult syntax = run_tool(work, {"build", "source", "kiosk"});
    EXPECT_EQ(2, syntax.exit_status);
    const int last_line = 1 + static_cast<int>(std::count(manifest.begin(), manifest.end(), '\n'));
    EXPECT_NE(std::string::npos,
              syntax.err.find("kiosk.toml:" + std::to_string(last_line + 1) + ":"))
        << syntax.err;
}

} // namespace
} // namespace blackbox
