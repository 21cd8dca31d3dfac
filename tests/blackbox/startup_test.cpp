// Start-up through the real binary: the argument check, the failures before the
// browser, the adapter argument, the splash and its hold, and the no-mouse notice.
#include <gtest/gtest.h>

#include "blackbox/kiosk_fixture.h"
#include "blackbox/messages.h"

namespace {

using blackbox::Image;
using blackbox::Kiosk;
using blackbox::KioskDir;
using blackbox::NO_MOUSE_NOTICE;
using blackbox::Presentation;
using blackbox::PROGRAM_TERMINATED;
using blackbox::RunResult;
using blackbox::Script;
using blackbox::SPLASH;

// The last line of the trace that holds fragment, or "".
std::string last_line_with(const std::string& trace, std::string_view fragment) {
    std::string found;
    std::size_t start = 0;
    while (start < trace.size()) {
        std::size_t end = trace.find('\n', start);
        // A last line without a newline runs to the end of the trace; start then lands past the
        // end and stops the loop.
        end = end == std::string::npos ? trace.size() : end;
        const std::string line = trace.substr(start, end - start);
        if (line.find(fragment) != std::string::npos) {
            found = line;
        }
        start = end + 1;
    }
    return found;
}

// What follows the millisecond count of a trace line.
std::string event(const std::string& line) {
    // Without a space, find gives npos and npos + 1 wraps to 0, so the line comes back whole. An
    // empty line from last_line_with therefore stays empty instead of throwing.
    return line.substr(line.find(' ') + 1);
}

TEST(StartUpArguments, FewerThanThreeGiveParametersAndExitStatus243) {
    KioskDir dir;
    // The first element names its type because the bare braced lists after it give the loop
    // nothing to deduce one from.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {"map.raw"}, {"map.raw", "catalog.txt"}}) {
        const RunResult run = blackbox::run_headless(dir, "wait 1\n", arguments);
        EXPECT_EQ(run.exit_status, 243) << arguments.size() << " arguments";
        EXPECT_EQ(run.out, "Parameters...") << arguments.size() << " arguments";
        // Standard error says what is missing, in one line.
        EXPECT_EQ(run.err, "vgakiosk: the kiosk needs three arguments, MAP CATALOGUE ADAPTER, "
                           "and was given " +
                               std::to_string(arguments.size()) + "; see --help\n");
    }
}

// One way for start-up to end, with the setup that brings it about. A null missing_file leaves the
// kiosk's files complete, and message is the whole of standard output, not a fragment of it.
struct Failure {
    const char* name;
    std::vector<std::string> host_options;
    const char* adapter;
    const char* missing_file;
    const char* script;
    int exit_status;
    const char* message;
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside Failure; failed
// tests then print the row's name instead of its raw bytes.
void PrintTo(const Failure& failure, std::ostream* out) {
    *out << failure.name;
}

class StartUpEnds : public testing::TestWithParam<Failure> {};

// Whatever ends it, the program leaves in text mode with default palette loading back
// on, its message alone on standard output.
TEST_P(StartUpEnds, InTextModeWithItsMessageAndExitStatus) {
    const Failure& failure = GetParam();
    Kiosk kiosk;
    // The file has to go before the run starts, since the kiosk is built complete.
    if (failure.missing_file != nullptr) {
        kiosk.remove(failure.missing_file);
    }
    const RunResult run = kiosk.run_traced(failure.script, failure.adapter, failure.host_options);
    EXPECT_EQ(run.exit_status, failure.exit_status);
    EXPECT_EQ(run.out, failure.message);
    const std::string trace = kiosk.trace();
    // The last mode set is the one that counts: a run that got as far as the splash has set other
    // modes before it.
    EXPECT_EQ(event(last_line_with(trace, "mode-set")), "mode-set 03 default-palette");
    const std::string exit = event(last_line_with(trace, "exit"));
    // An assertion that stops the test, because substr(5) on an empty event, or stoi on one
    // without a number, would throw.
    ASSERT_EQ(exit.rfind("exit ", 0), 0u) << trace;
    // The process status keeps only the low byte, so the traced code is cut to the same width: a
    // traced -5 would compare as 251.
    EXPECT_EQ(std::stoi(exit.substr(5)) & 0xFF, failure.exit_status) << exit;
}

// Messages are compared to the letter, case included, which keeps the three memory failures apart
// even without their statuses. A missing first.vga and a failed scratch row share both status and
// message. The last two rows are ordinary endings with status 0, at 3 s and 2 s, both inside the
// splash hold. Each name becomes a test name suffix, so it must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, StartUpEnds,
    testing::Values(
        Failure{"first_vga_missing", {}, "1", "first.vga", "wait 10\n", 251, "Text error..."},
        Failure{"no_vga", {"--no-vga"}, "1", nullptr, "wait 10\n", 254, "No VGA present..."},
        Failure{"picture_buffer",
                {"--fail-alloc", "picture-buffer"},
                "1",
                nullptr,
                "wait 10\n",
                252,
                "Memory problem..."},
        Failure{"palette_work_area",
                {"--fail-alloc", "palette"},
                "1",
                nullptr,
                "wait 10\n",
                255,
                "Memory promblem..."},
        Failure{"halved_row_on_plain_vga",
                {"--fail-alloc", "halved-row"},
                "0",
                nullptr,
                "wait 10\n",
                219,
                "Memory Problem..."},
        Failure{"scratch_row_of_first_vga",
                {"--fail-alloc", "scratch-row"},
                "1",
                nullptr,
                "wait 10\n",
                251,
                "Text error..."},
        Failure{"ctrl_c_during_the_hold",
                {},
                "1",
                nullptr,
                "wait 3\ninterrupt\nwait 10\n",
                0,
                PROGRAM_TERMINATED},
        Failure{"script_runs_out", {}, "1", nullptr, "wait 2\n", 0, PROGRAM_TERMINATED}),
    [](const testing::TestParamInfo<Failure>& info) { return info.param.name; });

TEST(StartUpEnds, CtrlCEndsTheSplashHoldAtOnce) {
    Kiosk kiosk;
    const RunResult run = kiosk.run("wait 3\ninterrupt\nwait 0.5\nsnapshot after.ppm\nwait 10\n");
    EXPECT_EQ(run.out, PROGRAM_TERMINATED);
    // The message alone proves little, as a script that runs out prints it too. The picture due at
    // 3.5 s is what tells them apart: it exists only if the program outlived the interrupt.
    EXPECT_FALSE(kiosk.snapshot("after.ppm")) << "still running half a second after Ctrl-C";
}

enum class Adapter { vga, paradise, ati };

// One argument text and the adapter it must select; name serves only as the test name suffix.
struct AdapterArgument {
    const char* name;
    const char* text;
    Adapter adapter;
};

// The quotes make a leading blank, as in " +1", visible in a failure report.
void PrintTo(const AdapterArgument& argument, std::ostream* out) {
    *out << '"' << argument.text << '"';
}

class AdapterArgumentReads : public testing::TestWithParam<AdapterArgument> {};

// Plain VGA shows the splash halved in 320 x 200; Paradise and ATI in 640 x 400, told
// apart by their bank registers. One argument for each adapter: the unit table of
// adapter_argument holds the rest of its parse rules.
TEST_P(AdapterArgumentReads, LikeStrtol) {
    Kiosk kiosk;
    kiosk.run_traced("wait 1\nsnapshot splash.ppm\n", GetParam().text);
    const std::optional<Image> splash = kiosk.snapshot("splash.ppm");
    // Stops here when the picture is absent, since the size checks below dereference it.
    ASSERT_TRUE(splash);
    const bool vga = GetParam().adapter == Adapter::vga;
    // Size separates plain VGA from the other two, which look alike here; the trace checks below
    // separate those.
    EXPECT_EQ(splash->width, vga ? 320 : 640);
    EXPECT_EQ(splash->height, vga ? 200 : 400);
    const std::string trace = kiosk.trace();
    // Comparing two truths also demands absence: for "3" neither marker may appear in the trace,
    // and for "2abc" only the ATI one.
    EXPECT_EQ(trace.find(" paradise 09 ") != std::string::npos,
              GetParam().adapter == Adapter::paradise);
    EXPECT_EQ(trace.find(" out 01CE B2") != std::string::npos, GetParam().adapter == Adapter::ati);
}

// " +1" reads as 1 past the blank and the sign, "2abc" stops at the a and reads as 2, and "3",
// which names neither bank-switched adapter, is expected to behave as plain VGA.
INSTANTIATE_TEST_SUITE_P(
    Table, AdapterArgumentReads,
    testing::Values(AdapterArgument{"blank_plus_one", " +1", Adapter::paradise},
                    AdapterArgument{"two_then_letters", "2abc", Adapter::ati},
                    AdapterArgument{"three", "3", Adapter::vga}),
    [](const testing::TestParamInfo<AdapterArgument>& info) { return info.param.name; });

class Splash : public testing::TestWithParam<const char*> {};

TEST_P(Splash, ShowsFirstVgaThroughTheColourCube) {
    Kiosk kiosk;
    kiosk.run("wait 1\nsnapshot splash.ppm\n", GetParam());
    // Wrapped in a string_view because == on two char pointers would compare addresses, not text.
    const bool vga = std::string_view(GetParam()) == "0";
    EXPECT_TRUE(blackbox::shows_picture(kiosk.snapshot("splash.ppm"), SPLASH,
                                        vga ? Presentation::halved : Presentation::whole));
}

INSTANTIATE_TEST_SUITE_P(Adapters, Splash, testing::Values("0", "1", "2"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // One operand has to be a std::string, as two char pointers cannot be
                             // added.
                             return std::string("adapter_") + info.param;
                         });

// The instants bracket the hold: one of only five seconds would pass at 4.9 and fail at 5.9, and
// one that overran by half a second or more would fail at 6.5.
TEST(Splash, IsHeldUntilTheClockHasAdvancedSixSeconds) {
    Kiosk kiosk;
    kiosk.run(Script()
                  .at(4.9)
                  .snapshot("at_4_9.ppm")
                  .at(5.9)
                  .snapshot("at_5_9.ppm")
                  .at(6.5)
                  .snapshot("at_6_5.ppm"));
    EXPECT_TRUE(blackbox::shows_picture(kiosk.snapshot("at_4_9.ppm"), SPLASH, Presentation::whole));
    EXPECT_TRUE(blackbox::shows_picture(kiosk.snapshot("at_5_9.ppm"), SPLASH, Presentation::whole));
    const std::optional<Image> browser = kiosk.snapshot("at_6_5.ppm");
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->width, 640);
    // The height is what identifies the browser, as a whole splash is also 640 wide but 400 high.
    EXPECT_EQ(browser->height, 480);
}

// Plain VGA, so that the text screen (640 x 400) and the splash (320 x 200) differ in
// size.
TEST(NoMouse, NoticeThenOneKeyLetsStartUpGoOn) {
    Kiosk kiosk;
    // The first snapshot comes before the key, so it catches the wait itself; the second, a second
    // later, must already show the splash.
    const RunResult run = kiosk.run(
        Script().at(3).snapshot("waiting.ppm").line("key up").at(4).snapshot("splash.ppm"), "0",
        {"--no-mouse"});
    // Exact equality: the notice appears once, with nothing between it and the closing message.
    EXPECT_EQ(run.out, std::string(NO_MOUSE_NOTICE) + PROGRAM_TERMINATED);
    const std::optional<Image> waiting = kiosk.snapshot("waiting.ppm");
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->width, 640);
    EXPECT_EQ(waiting->height, 400);
    EXPECT_TRUE(
        blackbox::shows_picture(kiosk.snapshot("splash.ppm"), SPLASH, Presentation::halved));
}

TEST(NoMouse, WithoutAKeyStaysInTextMode) {
    Kiosk kiosk;
    // Twenty seconds is well past the six-second hold, so a start-up that did not wait for the key
    // would be in the browser by then.
    const RunResult run = kiosk.run("wait 20\nsnapshot waiting.ppm\n", "0", {"--no-mouse"});
    EXPECT_EQ(run.out, std::string(NO_MOUSE_NOTICE) + PROGRAM_TERMINATED);
    const std::optional<Image> waiting = kiosk.snapshot("waiting.ppm");
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->width, 640);
    // On plain VGA, 640 x 400 rules out both the splash at 320 x 200 and the browser at 640 x 480.
    EXPECT_EQ(waiting->height, 400);
}

// After a code 0 the wait takes one more code as the key's second half, here a 27.
// Were it left queued, the attract show would read it as Esc after entry 1's hold
// (about 19 s) and end the program.
TEST(NoMouse, ExtendedKeyIsConsumedWhole) {
    Kiosk kiosk;
    const RunResult run =
        kiosk.run(Script().at(1).line("code 0").line("code 27").at(25).snapshot("attract.ppm"), "1",
                  {"--no-mouse"});
    EXPECT_EQ(run.out, std::string(NO_MOUSE_NOTICE) + PROGRAM_TERMINATED);
    // Only the picture's existence matters: it is written if the program is still running at 25 s,
    // beyond the point where a leftover 27 would be read.
    EXPECT_TRUE(kiosk.snapshot("attract.ppm")) << "the 27 was left queued and read as Esc";
}

} // namespace
