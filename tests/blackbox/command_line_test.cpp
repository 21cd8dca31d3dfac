// Both programs' command lines as an operator meets them: --help and --version with no
// display, the option style, and the one line that says what is wrong.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "blackbox/harness.h"
#include "blackbox/sample_kiosk.h"
#include "blackbox/tool_run.h"

namespace {

using blackbox::contains;
using blackbox::KioskDir;
using blackbox::lines;
using blackbox::run_tool;
using blackbox::RunResult;
using Strings = std::vector<std::string>;
using namespace std::chrono_literals;

// No display to open: what needs none still works.
class WithoutDisplay : public testing::Test {
  protected:
    void SetUp() override {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
    }
};

TEST_F(WithoutDisplay, HelpAndVersionOfBothPrograms) {
    KioskDir dir;
    for (const char* help : {"--help", "-h"}) {
        const RunResult run = blackbox::run_vgakiosk(dir, {help});
        EXPECT_EQ(run.exit_status, 0) << help << run.err;
        EXPECT_EQ(run.err, "") << help;
        EXPECT_TRUE(run.out.starts_with("Usage: vgakiosk [HOST OPTIONS] MAP CATALOGUE ADAPTER\n"))
            << run.out;
        for (const char* option :
             {"--headless", "--input FILE", "--fullscreen", "--console", "--no-mouse", "--no-vga",
              "--fail-alloc SITE[:N]", "--trace FILE", "--version", "MAP", "CATALOGUE", "ADAPTER",
              "picture-buffer"}) {
            EXPECT_TRUE(contains(run.out, option)) << option << " is not in\n" << run.out;
        }
    }
    const RunResult version = blackbox::run_vgakiosk(dir, {"--version"});
    EXPECT_EQ(version.exit_status, 0);
    EXPECT_EQ(version.out, "vgakiosk 1.1.0\n");

    const RunResult tool_version = run_tool(dir, {"--version"});
    EXPECT_EQ(tool_version.exit_status, 0);
    EXPECT_EQ(tool_version.out, "vgakiosk-tool 1.1.0\n");
    for (const Strings& help : {Strings{"--help"}, Strings{"-h"}, Strings{"help"}}) {
        const RunResult run = run_tool(dir, help);
        EXPECT_EQ(run.exit_status, 0) << help[0];
        for (const char* command :
             {"convert", "export", "check", "text", "preview", "demo", "template"}) {
            EXPECT_TRUE(contains(run.out, std::string("\n  ") + command + " ")) << command;
        }
    }
    const RunResult convert_help = run_tool(dir, {"convert", "--help"});
    EXPECT_EQ(convert_help.exit_status, 0);
    EXPECT_TRUE(
        convert_help.out.starts_with("Usage: vgakiosk-tool convert [OPTIONS] PICTURE OUTPUT"))
        << convert_help.out;
    EXPECT_TRUE(contains(convert_help.out, "--kind KIND")) << convert_help.out;
}

// The console host on a machine with no display device (a monitor answering late, a
// driver loaded later): one line in the journal that it waits, and the kiosk runs
// meanwhile, until SIGTERM ends it as Ctrl-C does; it never ends by itself for lack
// of a display.
TEST_F(WithoutDisplay, TheConsoleHostWaitsForADisplay) {
    if (std::filesystem::exists("/dev/dri")) {
        GTEST_SKIP() << "this machine has display devices; the kiosk would take one over";
    }
    KioskDir dir;
    blackbox::write_sample_kiosk(dir);
    Strings arguments = {"--console"};
    for (const std::string& a : blackbox::sample_arguments(1)) {
        arguments.push_back(a);
    }
    tool::ChildProcess kiosk(blackbox::command_line(VGAKIOSK_BINARY, arguments),
                             dir.path().string());
    const auto limit = std::chrono::steady_clock::now() + blackbox::hang_limit(30s);
    // Where it would have given up before, it runs on.
    const auto later = std::chrono::steady_clock::now() + 3s;
    while (kiosk.running() && std::chrono::steady_clock::now() < limit &&
           std::chrono::steady_clock::now() < later) {
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(kiosk.running()) << kiosk.error_output();
    EXPECT_EQ(kiosk.error_output(),
              "vgakiosk: no display yet (no display device with a KMS driver in /dev/dri); "
              "the kiosk shows when one comes\n");
    kiosk.send(SIGTERM);
    ASSERT_TRUE(kiosk.finish(std::chrono::steady_clock::now() + blackbox::hang_limit(30s)));
    EXPECT_EQ(kiosk.exit_status(), 0) << kiosk.error_output();
    EXPECT_EQ(kiosk.output(), "Program terminated by user...");
}

// Help is a host option only where host options are: after them it is the program's.
TEST_F(WithoutDisplay, HelpAfterTheHostOptionsIsTheProgramsArgument) {
    KioskDir dir;
    const RunResult run = blackbox::run_vgakiosk(dir, {"--headless", "a", "--help"});
    EXPECT_EQ(run.exit_status, 243);
    EXPECT_EQ(run.out, "Parameters...");
}

TEST(HostOptions, ValuesAfterAnEqualsSignOrAsTheNextArgument) {
    KioskDir dir;
    blackbox::write_sample_kiosk(dir);
    { std::ofstream(dir.file("s.script")) << "wait 1\nsnapshot splash.ppm\n"; }
    Strings arguments = {"--headless", "--input=s.script", "--trace=t.log"};
    for (const std::string& a : blackbox::sample_arguments(1)) {
        arguments.push_back(a);
    }
    const RunResult run = blackbox::run_vgakiosk(dir, arguments);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.out, "Program terminated by user...");
    EXPECT_TRUE(std::filesystem::exists(dir.file("splash.ppm")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("t.log")));
}

// Each refusal is one line that names what is wrong and points to --help, status 2.
TEST(CommandLines, WrongOptionsAndArgumentCountsAreNamed) {
    struct Case {
        bool tool;
        Strings arguments;
        Strings named;
    } const cases[] = {
        {false, {"--bogus", "a", "b", "1"}, {"unknown host option --bogus"}},
        {false, {"--input"}, {"--input", "needs a value"}},
        {false, {"--headless=yes"}, {"--headless", "takes no value"}},
        {false, {"--fail-alloc", "heap"}, {"'heap'"}},
        {true, {}, {"a command is needed"}},
        {true, {"--bogus"}, {"unknown option --bogus"}},
        {true, {"frob"}, {"unknown command 'frob'"}},
        {true, {"convert", "-kind", "map", "in.png", "out.vga"}, {"-kind", "one dash", "--kind"}},
        {true, {"convert", "--bogus", "in.png", "out.vga"}, {"unknown option --bogus"}},
        {true, {"convert", "in.png"}, {"OUTPUT"}},
        {true, {"convert", "a", "b", "c"}, {"too many", "c"}},
        {true, {"convert", "--kind", "tile", "a", "b"}, {"unknown kind 'tile'"}},
        {true, {"check", "map.vga"}, {"CATALOGUE"}},
        {true, {"check", "m", "c", "1", "extra"}, {"too many", "extra"}},
        {true, {"text", "--from", "latin1", "a.txt"}, {"latin1"}},
        {true, {"demo"}, {"DIR"}},
        {true, {"export", "--size"}, {"--size"}},
    };
    for (const Case& c : cases) {
        KioskDir dir;
        const RunResult run =
            c.tool ? run_tool(dir, c.arguments) : blackbox::run_vgakiosk(dir, c.arguments);
        const std::string what = testing::PrintToString(c.arguments);
        EXPECT_EQ(run.exit_status, 2) << what << run.err;
        EXPECT_EQ(run.out, "") << what;
        EXPECT_EQ(lines(run.err), 1) << what << run.err;
        EXPECT_TRUE(contains(run.err, "; see --help\n")) << what << run.err;
        for (const std::string& part : c.named) {
            EXPECT_TRUE(contains(run.err, part)) << what << ": " << part << " in " << run.err;
        }
    }
}

// Host options begin with "--": one written with one dash is the program's argument,
// as HOST.md has it, and a note on standard error says so.
TEST(HostOptions, AOneDashOptionIsPassedOnWithANote) {
    KioskDir dir;
    const RunResult run = blackbox::run_vgakiosk(dir, {"--headless", "-headless", "a"});
    EXPECT_EQ(run.exit_status, 243);
    EXPECT_EQ(run.out, "Parameters...");
    // The host's note, then the program's own on its arguments.
    EXPECT_EQ(lines(run.err), 2) << run.err;
    EXPECT_TRUE(run.err.starts_with("vgakiosk: -headless has one dash")) << run.err;
    EXPECT_TRUE(contains(run.err, "--headless")) << run.err;
}

} // namespace
