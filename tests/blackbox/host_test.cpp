// What the host itself does when it runs vgakiosk: its options, its refusals, the
// input script's end and its snapshots.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "blackbox/harness.h"

namespace {

using blackbox::Image;
using blackbox::KioskDir;
using blackbox::lines;
using blackbox::RunResult;

TEST(HostCommandLine, ProgramSeesOnlyTheArgumentsAfterTheHostOptions) {
    KioskDir dir;
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--headless", "a", "b"},
          std::vector<std::string>{"--headless", "--", "--no-vga", "b"},
          std::vector<std::string>{"--headless", "--no-mouse", "--trace", "t.log", "a", "b"}}) {
        const RunResult run = blackbox::run_vgakiosk(dir, arguments);
        EXPECT_EQ(run.out, "Parameters...") << arguments[1];
        EXPECT_EQ(run.exit_status, 243) << arguments[1];
        // Nothing from the host; the program's own note on what it was given.
        EXPECT_EQ(lines(run.err), 1) << arguments[1] << run.err;
        EXPECT_NE(run.err.find("was given 2;"), std::string::npos) << run.err;
    }
}

struct Refusal {
    const char* name;
    std::vector<std::string> arguments;
    std::string script; // written as input.script
    std::string said;   // part of the one line on standard error
};

void PrintTo(const Refusal& refusal, std::ostream* out) {
    *out << refusal.name;
}

class HostRefuses : public testing::TestWithParam<Refusal> {};

TEST_P(HostRefuses, WithOneLineOnStandardErrorAndExitStatus2) {
    KioskDir dir;
    dir.write_text("input.script", GetParam().script);
    const RunResult run = blackbox::run_vgakiosk(dir, GetParam().arguments);
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(lines(run.err), 1) << run.err;
    EXPECT_EQ(run.err.back(), '\n');
    EXPECT_NE(run.err.find(GetParam().said), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Host, HostRefuses,
    testing::Values(
        Refusal{"unknown_option", {"--headless", "--bogus", "a", "b", "c"}, "", "--bogus"},
        Refusal{"option_value_missing", {"--headless", "--input"}, "", "--input"},
        Refusal{"unknown_allocation_site",
                {"--headless", "--fail-alloc", "heap", "a", "b", "c"},
                "",
                "heap"},
        Refusal{"allocation_count_zero",
                {"--headless", "--fail-alloc", "block:0", "a", "b", "c"},
                "",
                "block:0"},
        Refusal{"script_unreadable",
                {"--headless", "--input", "missing.script", "a", "b", "c"},
                "",
                "missing.script"},
        Refusal{"script_is_a_directory", {"--headless", "--input", ".", "a", "b", "c"}, "", "."},
        Refusal{"script_line_not_understood",
                {"--headless", "--input", "input.script", "a", "b", "c"},
                "wait 1\n\n# fine so far\njump 3 4\n",
                "input.script:4:"},
        Refusal{"script_snapshot_format",
                {"--headless", "--input", "input.script", "a", "b", "c"},
                "snapshot out.bmp\n",
                "input.script:1:"},
        Refusal{"trace_unwritable",
                {"--headless", "--trace", "no/such/dir/t.log", "a", "b", "c"},
                "",
                "no/such/dir/t.log"}),
    [](const testing::TestParamInfo<Refusal>& info) { return info.param.name; });

TEST(HostScript, EmptyScriptEndsTheProgramAsCtrlCWould) {
    KioskDir dir;
    const RunResult run = blackbox::run_headless(dir, "", {"map", "catalogue", "0"});
    EXPECT_EQ(run.out, "Program terminated by user...");
    EXPECT_EQ(run.exit_status, 0);
}

TEST(HostScript, KeyReadWaitsForTheScriptAndTheScriptEndInterrupts) {
    KioskDir dir;
    // Without a mouse, start-up waits for one key; none comes, then the script runs out.
    const RunResult run =
        blackbox::run_headless(dir, "wait 2\n", {"--no-mouse", "map", "catalogue", "0"});
    EXPECT_EQ(run.out, "No mouse has been installed...\nPress any key to continue in DEMO MODE\n"
                       "Program terminated by user...");
    EXPECT_EQ(run.exit_status, 0);
}

TEST(HostScript, SnapshotsShowTheTextScreenInBothFormats) {
    KioskDir dir;
    const RunResult run =
        blackbox::run_headless(dir, "wait 0.5\nsnapshot shot.png\nsnapshot shot.ppm\nwait 1\n",
                               {"--no-mouse", "map", "catalogue", "0"});
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.err, "");

    const std::optional<Image> png = blackbox::read_image(dir.file("shot.png"));
    const std::optional<Image> ppm = blackbox::read_image(dir.file("shot.ppm"));
    ASSERT_TRUE(png && ppm);
    EXPECT_EQ(png->width, 640);
    EXPECT_EQ(png->height, 400);
    EXPECT_EQ(png->rgb, ppm->rgb);
    // The notice's first row has light grey dots on black; the rest of the screen is black.
    const Image::Rgb grey{0xAA, 0xAA, 0xAA}, black{0, 0, 0};
    int grey_in_first_row = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 640; ++x) {
            const Image::Rgb dot = png->at(x, y);
            EXPECT_TRUE(dot == grey || dot == black);
            grey_in_first_row += dot == grey;
        }
    }
    EXPECT_GT(grey_in_first_row, 100);
    for (int y = 40; y < 400; ++y) {
        EXPECT_EQ(png->at(320, y), black);
    }
}

// What the PC shows once the program has ended: its message on the text screen.
TEST(HostScript, ExitSnapshotShowsTheLastScreen) {
    KioskDir dir;
    const RunResult run = blackbox::run_vgakiosk(
        dir, {"--headless", "--exit-snapshot", "end.ppm", "--input", "none.script", "map"});
    EXPECT_EQ(run.exit_status, 2) << "an unreadable script starts nothing";
    EXPECT_FALSE(std::filesystem::exists(dir.file("end.ppm")));

    const RunResult ended =
        blackbox::run_vgakiosk(dir, {"--headless", "--exit-snapshot", "end.ppm", "map"});
    EXPECT_EQ(ended.out, "Parameters...");
    const std::optional<Image> end = blackbox::read_image(dir.file("end.ppm"));
    ASSERT_TRUE(end);
    EXPECT_EQ(end->width, 640);
    EXPECT_EQ(end->height, 400);
    int lit = 0;
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 640; ++x) {
            lit += end->at(x, y) != Image::Rgb{0, 0, 0};
        }
    }
    // "Parameters..." is 13 cells of one row; nothing else is on the screen.
    EXPECT_GT(lit, 100);
    for (int y = 16; y < 400; ++y) {
        EXPECT_EQ(end->at(320, y), (Image::Rgb{0, 0, 0}));
    }
}

struct LostSnapshot {
    const char* name;
    const char* file;
    const char* reason; // a word of the reason that stderr gives
};

void PrintTo(const LostSnapshot& lost, std::ostream* out) {
    *out << lost.name;
}

class HostSnapshotLost : public testing::TestWithParam<LostSnapshot> {};

// A snapshot that cannot be written ends the run at once: one line on standard
// error naming the file and the reason, exit status 2, and nothing after it runs.
TEST_P(HostSnapshotLost, EndsTheRunWithStatus2) {
    const LostSnapshot& lost = GetParam();
    KioskDir dir;
    std::filesystem::create_directory(dir.file("folder.ppm"));
    std::filesystem::create_symlink("/dev/full", dir.file("full.ppm"));
    std::filesystem::create_symlink("/dev/full", dir.file("full.png"));
    const RunResult run = blackbox::run_headless(dir,
                                                 std::string("wait 0.5\nsnapshot ") + lost.file +
                                                     "\nwait 0.5\nsnapshot after.ppm\nwait 1\n",
                                                 {"--no-mouse", "map", "catalogue", "0"});
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(lines(run.err), 1) << run.err;
    EXPECT_NE(run.err.find(lost.file), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(lost.reason), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "No mouse has been installed...\nPress any key to continue in DEMO MODE\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("after.ppm")));
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostSnapshotLost,
    testing::Values(LostSnapshot{"ppm_no_such_directory", "no/such/dir/x.ppm", "No such file"},
                    LostSnapshot{"png_no_such_directory", "no/such/dir/x.png", "No such file"},
                    LostSnapshot{"ppm_is_a_directory", "folder.ppm", "directory"},
                    LostSnapshot{"ppm_disk_full", "full.ppm", "No space"},
                    LostSnapshot{"png_disk_full", "full.png", "No space"}),
    [](const testing::TestParamInfo<LostSnapshot>& info) { return info.param.name; });

// So does the snapshot taken as the program ends, once.
TEST(HostExitSnapshot, ThatCannotBeWrittenEndsWithStatus2) {
    KioskDir dir;
    const RunResult run = blackbox::run_vgakiosk(
        dir, {"--headless", "--exit-snapshot", "no/such/dir/end.ppm", "map"});
    EXPECT_EQ(run.out, "Parameters...");
    EXPECT_EQ(run.exit_status, 2);
    // The program's own line about its arguments, then the host's, once.
    const std::size_t line = run.err.find("vgakiosk: cannot write snapshot no/such/dir/end.ppm: ");
    ASSERT_NE(line, std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("cannot write snapshot", line + 20), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n', line) + 1, run.err.size()) << run.err;
}

// Without an input script the program runs with no input for 3,600 virtual seconds,
// then the interrupt ends it as at the end of a script; a program that ends by itself
// before then ends as it does.
TEST(HostWithoutAScript, RunsAnHourThenTheInterruptEndsIt) {
    KioskDir dir;
    const RunResult run = blackbox::run_vgakiosk(
        dir, {"--headless", "--no-mouse", "--trace", "t.log", "map", "catalogue", "0"});
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.out, "No mouse has been installed...\nPress any key to continue in DEMO MODE\n"
                       "Program terminated by user...");
    std::ifstream trace(dir.file("t.log"));
    std::string line, last;
    while (std::getline(trace, line)) {
        last = line;
    }
    EXPECT_EQ(last, "3600000 exit 0");
}

TEST(HostWithoutAScript, AProgramThatEndsByItselfEndsAsItDoes) {
    KioskDir dir;
    const RunResult run = blackbox::run_vgakiosk(dir, {"--headless", "map", "catalogue", "0"});
    EXPECT_EQ(run.exit_status, 251);
    EXPECT_EQ(run.out, "Text error...");
}

} // namespace
