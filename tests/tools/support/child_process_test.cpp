// Running a child: its output and exit as it ends by itself, by a signal, or by the
// deadline, and a program that cannot be started.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>

#include "support/child_process.h"
#include "support/tool_error.h"

namespace {

using tool::ChildProcess;

// A deadline is a point in time, so it is worked out afresh for each wait.
auto in(std::chrono::milliseconds time) {
    return std::chrono::steady_clock::now() + time;
}

TEST(ChildProcess, ReadsBothStreamsAndTheExitStatus) {
    // One command shows four things: pwd the working directory, echo the separate error stream,
    // and exit 3 the status.
    ChildProcess child({"/bin/sh", "-c", "pwd; echo oops >&2; exit 3"}, "/tmp");
    EXPECT_TRUE(child.finish(in(std::chrono::seconds(20))));
    EXPECT_EQ("/tmp\n", child.output());
    EXPECT_EQ("oops\n", child.error_output());
    EXPECT_EQ(3, child.exit_status());
    EXPECT_EQ(0, child.end_signal());
}

TEST(ChildProcess, MergedStreamsKeepTheirOrder) {
    // The third argument sends both streams into output(), so b must land between a and c.
    ChildProcess child({"/bin/sh", "-c", "echo a; echo b >&2; echo c"}, ".", true);
    EXPECT_TRUE(child.finish(in(std::chrono::seconds(20))));
    EXPECT_EQ("a\nb\nc\n", child.output());
    EXPECT_EQ("", child.error_output());
}

TEST(ChildProcess, ASignalEndsItAndTheDeadlineKillsIt) {
    // exec puts sleep in the shell's place, so the signal reaches sleep itself and no grandchild
    // is left behind.
    ChildProcess interrupted({"/bin/sh", "-c", "exec sleep 20"}, ".");
    EXPECT_TRUE(interrupted.running());
    interrupted.send(SIGTERM);
    EXPECT_TRUE(interrupted.finish(in(std::chrono::seconds(20))));
    // A child ended by a signal has no exit status, which reads as -1.
    EXPECT_EQ(-1, interrupted.exit_status());
    EXPECT_EQ(SIGTERM, interrupted.end_signal());

    ChildProcess slow({"/bin/sh", "-c", "exec sleep 20"}, ".");
    // finish returns false once the deadline has passed, and by then the child is already killed
    // and has ended.
    EXPECT_FALSE(slow.finish(in(std::chrono::milliseconds(50))));
    EXPECT_TRUE(slow.ended());
    EXPECT_EQ(SIGKILL, slow.end_signal());
}

TEST(ChildProcess, AProgramThatCannotStartIsAToolError) {
    // The constructor itself throws, both for the program and for the working directory.
    EXPECT_THROW(ChildProcess({"/nonexistent/program"}, "."), tool::ToolError);
    EXPECT_THROW(ChildProcess({"/bin/sh", "-c", "true"}, "/nonexistent/directory"),
                 tool::ToolError);
}

} // namespace
