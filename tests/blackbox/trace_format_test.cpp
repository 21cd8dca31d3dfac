// The trace's line format, which tests outside the project read: every line is the
// time in whole milliseconds, a blank and one of the events below with its fields,
// hex in upper case at the widths shown; times never go back. A visit on each
// adapter writes every kind of line but the refused mode set, which --no-vga gives.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "blackbox/sample_kiosk.h"

namespace {

using blackbox::KioskDir;
using blackbox::read_file;

struct EventFormat {
    const char* kind;
    const char* pattern; // what follows "T "
};

const EventFormat FORMATS[] = {
    {"mode-set", "mode-set [0-9A-F]{2}( default-palette)?"},
    {"mode-set refused", "mode-set [0-9A-F]{2} refused"},
    {"palette-loading", "palette-loading (on|off)"},
    {"dac-load", "dac-load (0|[1-9][0-9]*) (0|[1-9][0-9]*)"},
    {"paradise", "paradise [0-9A-F]{2} [0-9A-F]{2}"},
    {"out", "out [0-9A-F]{4} [0-9A-F]{2}"},
    {"in", "in [0-9A-F]{4} [0-9A-F]{2}"},
    {"cli", "cli"},
    {"sti", "sti"},
    {"mouse", "mouse (0|[1-9][0-9]*)( [0-9A-F]{4}){4}"},
    {"file-open", "file-open .+ (ok|failed)"},
    {"exit", "exit -?(0|[1-9][0-9]*)"},
};

// The kinds of event in the trace file; a failure for each line in no known format.
std::set<std::string> kinds_in(const std::string& path) {
    std::ifstream in(path);
    std::set<std::string> kinds;
    const std::regex time("(0|[1-9][0-9]*) (.*)");
    std::vector<std::regex> patterns;
    for (const EventFormat& format : FORMATS) {
        patterns.emplace_back(format.pattern);
    }
    unsigned long long previous = 0;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::smatch parts;
        if (!std::regex_match(line, parts, time)) {
            ADD_FAILURE() << "line " << number << " has no time: " << line;
            continue;
        }
        const unsigned long long at = std::stoull(parts[1]);
        EXPECT_GE(at, previous) << "line " << number << " goes back in time: " << line;
        previous = at;
        const std::string event = parts[2];
        bool known = false;
        for (std::size_t i = 0; i < patterns.size(); ++i) {
            if (std::regex_match(event, patterns[i])) {
                kinds.insert(FORMATS[i].kind);
                known = true;
                break;
            }
        }
        EXPECT_TRUE(known) << "line " << number << " is in no format: " << line;
    }
    return kinds;
}

class TraceFormat : public testing::TestWithParam<int> {};

// Set-up, the attract show, a selection, a picture view and Esc.
TEST_P(TraceFormat, EveryLineAsTheHostContractWritesIt) {
    const int adapter = GetParam();
    KioskDir dir;
    blackbox::write_sample_kiosk(dir);
    std::vector<std::string> arguments = {"--trace", "trace.log"};
    for (const std::string& a : blackbox::sample_arguments(adapter)) {
        arguments.push_back(a);
    }
    const auto place = blackbox::place_centre(2);
    const std::string script = "wait 13\nclick\nwait 0.5\nclick " + std::to_string(place.x) + " " +
                               std::to_string(place.y) + "\nwait 0.5\nclick 320 70\nwait 1\n" +
                               "click\nwait 0.5\nkey esc\nwait 0.5\n";
    const blackbox::RunResult run = blackbox::run_headless(dir, script, arguments);
    ASSERT_EQ(run.exit_status, 0) << run.out;

    const std::string path = dir.file("trace.log").string();
    std::set<std::string> expected = {"mode-set", "palette-loading", "dac-load",
                                      "mouse",    "file-open",       "exit"};
    if (adapter == 1) {
        expected.insert("paradise");
    }
    if (adapter == 2) {
        expected.insert({"out", "in", "cli", "sti"});
    }
    EXPECT_EQ(kinds_in(path), expected);

    // Lines whose whole text is fixed by the run.
    const std::string trace = read_file(path);
    for (const std::string& line :
         {std::string("0 mode-set 03 default-palette\n"), std::string(" file-open first.vga ok\n"),
          std::string(" mouse 0 FFFF 0002 0000 0000\n"), std::string(" exit 0\n"),
          std::string(" dac-load 0 16\n")}) {
        EXPECT_NE(trace.find(line), std::string::npos) << line;
    }
    if (adapter == 1) {
        EXPECT_NE(trace.find(" paradise 09 30\n"), std::string::npos);
    }
    if (adapter == 2) {
        EXPECT_NE(trace.find(" cli\n"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Adapters, TraceFormat, testing::Values(0, 1, 2),
                         [](const testing::TestParamInfo<int>& info) {
                             return "adapter" + std::to_string(info.param);
                         });

TEST(TraceFormat, RefusedModeSetAndAFailedOpen) {
    KioskDir dir;
    const blackbox::RunResult run = blackbox::run_vgakiosk(
        dir, {"--headless", "--no-vga", "--trace", "trace.log", "map", "catalogue", "0"});
    EXPECT_EQ(run.exit_status, 254) << run.out;
    EXPECT_EQ(kinds_in(dir.file("trace.log").string()),
              (std::set<std::string>{"mode-set", "mode-set refused", "palette-loading", "mouse",
                                     "exit"}));
    KioskDir empty;
    blackbox::run_vgakiosk(empty, {"--headless", "--trace", "trace.log", "map", "catalogue", "0"});
    EXPECT_NE(read_file(empty.file("trace.log")).find(" file-open first.vga failed\n"),
              std::string::npos);
}

} // namespace
