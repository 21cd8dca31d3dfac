// The way out: the registered shut-down steps first, once each and in order, then the
// message, then every file closed, then the exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/fatal_exit.h"
#include "platform/files.h"
#include "support/test_host.h"

namespace {

std::string events;

void first_step() {
    events += "first(" + std::to_string(pc::open_files()) + ") ";
}
void second_step() {
    events += "second ";
}
// A step that fails as the display's return to text mode may, by taking the way out.
void failing_step() {
    events += "failing ";
    pc::fatal_exit("Memory problem...", 250);
}

TEST(FatalExit, RunsTheShutDownStepsOnceInOrderThenPrintsClosesAndEnds) {
    testing_support::fresh_machine();
    const auto path = std::filesystem::temp_directory_path() /
                      ("vgakiosk-fatal-exit-" + std::to_string(getpid()) + ".txt");
    std::ofstream(path) << "x";
    ASSERT_NE(nullptr, pc::file_open(path.string().c_str(), true));
    pc::at_fatal_exit(first_step);
    pc::at_fatal_exit(second_step);
    pc::at_fatal_exit(first_step); // already registered: runs once, in its first place

    events.clear();
    testing::internal::CaptureStdout();
    int status = -1;
    try {
        pc::fatal_exit("100% gone", -3);
    } catch (const testing_support::ProgramEnded& ended) {
        status = ended.status;
    }
    EXPECT_EQ("100% gone", testing::internal::GetCapturedStdout());
    EXPECT_EQ("first(1) second ", events); // the file is still open while the steps run
    EXPECT_EQ(0u, pc::open_files());
    EXPECT_EQ(253, status);
    std::filesystem::remove(path);
}

TEST(FatalExit, ThePowerUpForgetsTheStepsOfTheRunBefore) {
    testing_support::fresh_machine();
    pc::at_fatal_exit(second_step);
    testing_support::fresh_machine();

    events.clear();
    testing::internal::CaptureStdout();
    try {
        pc::fatal_exit("", 0);
    } catch (const testing_support::ProgramEnded&) {
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ("", events);
}

TEST(FatalExit, AFatalExitDuringTheShutDownEndsAtOnceWithItsOwnCode) {
    testing_support::fresh_machine();
    pc::at_fatal_exit(failing_step);
    pc::at_fatal_exit(second_step);

    events.clear();
    testing::internal::CaptureStdout();
    int status = -1;
    try {
        pc::fatal_exit("Program terminated by user...", 0);
    } catch (const testing_support::ProgramEnded& ended) {
        status = ended.status;
    }
    EXPECT_EQ("Memory problem...", testing::internal::GetCapturedStdout());
    EXPECT_EQ("failing ", events); // no step runs twice, none after the failing one
    EXPECT_EQ(250, status);
}

} // namespace
