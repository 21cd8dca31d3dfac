// Ctrl-C at any moment ends the kiosk cleanly: text mode, "Program terminated by
// user...", exit status 0, nothing on standard error and no hang. Once as the script's
// `interrupt` command at chosen virtual instants, once as SIGINT sent from outside at
// seeded random wall-clock moments that land in each phase of a visit.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>

#include "blackbox/harness.h"
#include "blackbox/messages.h"
#include "blackbox/sample_kiosk.h"
#include "blackbox/timed_script.h"
#include "blackbox/watched_run.h"

namespace blackbox {
namespace {

using Clock = std::chrono::steady_clock;

std::string at_point(const char* command, Point p) {
    return std::string(command) + " " + std::to_string(p.x) + " " + std::to_string(p.y);
}

// The phases of one visit, each beginning at a virtual instant; a snapshot taken then
// marks that the run has reached it.
struct Phase {
    const char* name;
    double begins; // seconds
    std::string marker() const { return std::string("reached-") + name + ".ppm"; }
};

// The splash until 6 s, set-up until 12 s, the attract show until a click at 40 s,
// browsing with selections and steps, a picture view from 100 s to 130 s, browsing
// until the idle limit brings the attract show back at 431 s, which runs until the
// script ends.
const std::vector<Phase> PHASES = {
    {"start-up", 0},       {"set-up", 5.999},       {"attract-show", 11.999}, {"browsing", 40},
    {"picture-view", 100}, {"browsing-again", 130}, {"attract-again", 432}};
constexpr double VISIT_END = 480;

// The visit, with the phase markers, and an interrupt command merged in when asked.
std::string visit_script(double interrupt_at = -1) {
    struct Command {
        double at;
        std::string text;
    };
    std::vector<Command> commands;
    for (std::size_t i = 1; i < PHASES.size(); ++i) {
        commands.push_back({PHASES[i].begins, "snapshot " + PHASES[i].marker()});
    }
    // Clicks as their three parts, so that an interrupt can come while the button is down.
    auto click = [&commands](double at, Point p) {
        commands.push_back({at, at_point("move", p)});
        commands.push_back({at, "down"});
        commands.push_back({at + 0.1, "up"});
    };
    click(40, place_centre(2)); // ends the attract show
    const Point browsing_clicks[] = {place_centre(2), place_centre(0), NEXT_IMAGE,
                                     PREVIOUS_IMAGE,  place_centre(3), place_centre(0)};
    for (int round = 0; round < 11; ++round) {
        click(45 + 5 * round, browsing_clicks[round % 6]);
    }
    click(100, SHOW_IMAGE);
    click(130, SHOW_IMAGE); // leaves the picture; then 300 s without a selection
    if (interrupt_at >= 0) {
        commands.push_back({interrupt_at, "interrupt"});
    }
    std::stable_sort(commands.begin(), commands.end(),
                     [](const Command& a, const Command& b) { return a.at < b.at; });
    TimedScript script;
    for (const Command& command : commands) {
        script.at(command.at, command.text);
    }
    return script.text(VISIT_END);
}

// The last phase whose marker the run wrote.
std::size_t phase_reached(const KioskDir& dir) {
    std::size_t reached = 0;
    for (std::size_t i = 1; i < PHASES.size(); ++i) {
        if (std::filesystem::exists(dir.file(PHASES[i].marker()))) {
            reached = i;
        }
    }
    return reached;
}

void remove_markers(const KioskDir& dir) {
    for (const Phase& phase : PHASES) {
        std::filesystem::remove(dir.file(phase.marker()));
    }
}

void expect_terminated_by_user(const RunResult& run, const std::string& what,
                               const std::string& printed_before = "") {
    EXPECT_FALSE(run.timed_out) << what;
    EXPECT_EQ(run.signal, 0) << what;
    EXPECT_EQ(run.exit_status, 0) << what;
    EXPECT_EQ(run.out, printed_before + PROGRAM_TERMINATED) << what;
    EXPECT_EQ(run.err, "") << what;
}

// --- the script's interrupt command at chosen virtual instants -----------------------

struct ScriptedInterrupt {
    const char* name;
    double at;   // seconds
    int adapter; // 0, 1 or 2
    bool no_mouse = false;
};

class InterruptCommand : public testing::TestWithParam<ScriptedInterrupt> {};

// The program ends at the next point where it looks for a Ctrl-C, in text mode.
TEST_P(InterruptCommand, EndsInTextModeWithStatus0) {
    const ScriptedInterrupt& c = GetParam();
    KioskDir dir;
    write_sample_kiosk(dir);
    std::vector<std::string> arguments = {"--trace", "trace.log"};
    if (c.no_mouse) {
        arguments.push_back("--no-mouse");
    }
    for (const std::string& argument : sample_arguments(c.adapter)) {
        arguments.push_back(argument);
    }
    const RunResult run = run_headless(dir, visit_script(c.at), arguments);
    expect_terminated_by_user(run, c.name, c.no_mouse ? NO_MOUSE_NOTICE : "");

    std::ifstream trace(dir.file("trace.log"));
    std::string line, last_mode, exit_line;
    while (std::getline(trace, line)) {
        if (line.find(" mode-set ") != std::string::npos) {
            last_mode = line.substr(line.find(" mode-set ") + 10, 2);
        }
        if (line.find(" exit ") != std::string::npos) {
            exit_line = line;
        }
    }
    EXPECT_EQ(last_mode, "03") << c.name;
    ASSERT_FALSE(exit_line.empty()) << c.name;
    const long exit_ms = std::stol(exit_line);
    // It takes effect at the next look for a key, clock reading or mouse reading.
    EXPECT_GE(exit_ms, milliseconds(c.at)) << c.name;
    EXPECT_LE(exit_ms, milliseconds(c.at) + 1) << c.name;
    EXPECT_EQ(exit_line.substr(exit_line.find(' ')), " exit 0") << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Interrupt, InterruptCommand,
    testing::Values(ScriptedInterrupt{"before_the_program_starts", 0, 1},
                    ScriptedInterrupt{"waiting_for_a_key_without_mouse", 2, 1, true},
                    ScriptedInterrupt{"splash_hold", 3.5, 1},
                    ScriptedInterrupt{"splash_hold_plain_vga", 3.5, 0},
                    ScriptedInterrupt{"set_up_hold", 9, 2},
                    ScriptedInterrupt{"attract_show_paradise", 20, 1},
                    ScriptedInterrupt{"attract_show_plain_vga", 20, 0},
                    ScriptedInterrupt{"attract_show_ati", 20, 2},
                    ScriptedInterrupt{"browsing_with_the_button_down", 40.05, 1},
                    ScriptedInterrupt{"browsing", 72, 1},
                    ScriptedInterrupt{"picture_view_plain_vga", 115, 0},
                    ScriptedInterrupt{"picture_view_ati", 115, 2},
                    ScriptedInterrupt{"browsing_after_the_view", 200, 1},
                    ScriptedInterrupt{"attract_show_again", 450, 2}),
    [](const testing::TestParamInfo<ScriptedInterrupt>& info) { return info.param.name; });

// --- SIGINT from outside at random moments -------------------------------------------

int env_or(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::atoi(value) : fallback;
}

// Wall-clock offsets, from the moment the program catches SIGINT, at which an
// uninterrupted visit enters each phase, and its end.
struct Timeline {
    std::vector<std::chrono::nanoseconds> begins;
    std::chrono::nanoseconds end;
};

// File times are too coarse for phases that last a fraction of a millisecond, so the
// markers are watched for as the run goes.
Timeline measure_visit(const KioskDir& dir, int adapter) {
    remove_markers(dir);
    WatchedRun run(dir, visit_script(), sample_arguments(adapter));
    EXPECT_TRUE(run.wait_until_catching_sigint(std::chrono::seconds(20)));
    const auto started = Clock::now();
    Timeline timeline;
    timeline.begins.push_back(std::chrono::nanoseconds(0));
    while (run.running()) {
        const std::size_t next = timeline.begins.size();
        if (next < PHASES.size() && std::filesystem::exists(dir.file(PHASES[next].marker()))) {
            timeline.begins.push_back(Clock::now() - started);
        }
    }
    timeline.end = Clock::now() - started;
    // On a busy machine the run can write its last markers and end between two looks:
    // those phases were reached, and begin where the run ended.
    while (timeline.begins.size() < PHASES.size() &&
           std::filesystem::exists(dir.file(PHASES[timeline.begins.size()].marker()))) {
        timeline.begins.push_back(timeline.end);
    }
    expect_terminated_by_user(run.finish(), "uninterrupted visit");
    EXPECT_EQ(timeline.begins.size(), PHASES.size()) << "not every phase was reached";
    while (timeline.begins.size() < PHASES.size()) {
        timeline.begins.push_back(timeline.end);
    }
    return timeline;
}

struct RandomInterrupts {
    int adapter;
    unsigned seed;
};

class InterruptSignal : public testing::TestWithParam<RandomInterrupts> {};

// Each phase gets its share of moments: a run waits until it has entered the phase (its
// marker appears), then lets a random part of the phase's measured length pass. Where
// each run really ended is read back from the markers it wrote.
TEST_P(InterruptSignal, AtRandomMomentsOfAVisitEndsCleanly) {
#ifdef VGAKIOSK_EMULATOR
    GTEST_SKIP() << "under an emulator /proc shows the emulator's signal handlers, so there is "
                    "no telling when the program's own is in place";
#endif
    const int per_phase = env_or("VGAKIOSK_INTERRUPTS_PER_PHASE", 3);
    const unsigned seed = static_cast<unsigned>(env_or("VGAKIOSK_SEED", GetParam().seed));
    KioskDir dir;
    write_sample_kiosk(dir);
    const Timeline timeline = measure_visit(dir, GetParam().adapter);
    std::mt19937_64 random(seed);

    std::map<std::string, int> ended_in;
    int tried = 0;
    for (std::size_t phase = 0; phase < PHASES.size(); ++phase) {
        const auto end = phase + 1 < PHASES.size() ? timeline.begins[phase + 1] : timeline.end;
        const auto length = std::max(end - timeline.begins[phase], std::chrono::nanoseconds(1));
        std::uniform_int_distribution<std::int64_t> into(0, length.count() - 1);
        for (int k = 0; k < per_phase; ++k) {
            const std::chrono::nanoseconds moment(into(random));
            remove_markers(dir);
            WatchedRun run(dir, visit_script(), sample_arguments(GetParam().adapter));
            ASSERT_TRUE(run.wait_until_catching_sigint(std::chrono::seconds(20)));
            const std::filesystem::path entered = dir.file(PHASES[phase].marker());
            while (phase > 0 && run.running() && !std::filesystem::exists(entered)) {
            }
            const auto due = Clock::now() + moment;
            while (Clock::now() < due && run.running()) {
            }
            run.send(SIGINT);
            const RunResult result = run.finish(std::chrono::seconds(30));
            ++tried;
            const std::string what = std::string("seed ") + std::to_string(seed) + ", " +
                                     std::to_string(moment.count() / 1000) + " us into " +
                                     PHASES[phase].name;
            expect_terminated_by_user(result, what);
            ++ended_in[PHASES[phase_reached(dir)].name];
        }
    }
    std::string spread, begins;
    for (const auto& begin : timeline.begins) {
        begins += " " + std::to_string(begin.count() / 1000);
    }
    for (const auto& [name, count] : ended_in) {
        spread += " " + name + ":" + std::to_string(count);
    }
    std::printf("phases began at (us):%s, the visit ended at %lld us\n", begins.c_str(),
                static_cast<long long>(timeline.end.count() / 1000));
    std::printf("%d interruptions (seed %u, adapter %d), ended in:%s\n", tried, seed,
                GetParam().adapter, spread.c_str());
    RecordProperty("interruptions", tried);
    RecordProperty("phases", spread);
    // Wall-clock moments are aimed, not exact: a loaded machine may shift some of them
    // into the next phase, but not most.
    EXPECT_GE(ended_in.size(), PHASES.size() / 2) << spread;
}

INSTANTIATE_TEST_SUITE_P(Interrupt, InterruptSignal,
                         testing::Values(RandomInterrupts{0, 1}, RandomInterrupts{2, 2}),
                         [](const testing::TestParamInfo<RandomInterrupts>& info) {
                             return "adapter" + std::to_string(info.param.adapter);
                         });

} // namespace
} // namespace blackbox
