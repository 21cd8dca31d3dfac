// vgakiosk-tool fleet against a fake ssh first in PATH, which plays a machine that
// answers, one whose kiosk has no screenshot to give, one that refuses the
// connection and one that never answers: one page of them all, each shown as it
// answered, the silent one cut off at its time limit without holding up the run.
#include <gtest/gtest.h>

#include <filesystem>

#include "blackbox/harness.h"
#include "blackbox/tool_run.h"

namespace {

using blackbox::contains;
using blackbox::KioskDir;
using blackbox::read_file;
using blackbox::RunResult;
namespace fs = std::filesystem;

// Notes its arguments, then answers as the host named after "--".
constexpr const char* FAKE_SSH = R"(#!/bin/sh
echo "$*" >>"$(dirname "$0")/calls"
while [ "$1" != "--" ]; do shift; done
host=$2
case $host in
kiosk-a)
    printf '{"kiosk": {"title": "Merrow <Isle>", "version": "2"}, "restarts": 3, '
    printf '"service": {"state": "active", "since": 1798831545}}'
    printf '\n@@vgakiosk-screenshot@@\n\211PNG\r\n\032\nscreen-of-a' ;;
kiosk-old)
    printf '{"kiosk": {"title": "Old hall"}}\n@@vgakiosk-screenshot@@\n' ;;
kiosk-down)
    echo "ssh: connect to host kiosk-down port 22: Connection refused" >&2
    exit 255 ;;
kiosk-silent)
    exec sleep 120 ;;
esac
)";

struct Fleet {
    KioskDir dir;
    Fleet() {
        fs::create_directory(dir.file("bin"));
        dir.write_text("bin/ssh", FAKE_SSH);
        fs::permissions(dir.file("bin/ssh"), fs::perms::owner_all);
    }
    RunResult run(const std::vector<std::string>& arguments) const {
        std::vector<std::string> tool_arguments = {"fleet"};
        tool_arguments.insert(tool_arguments.end(), arguments.begin(), arguments.end());
        std::vector<std::string> argv = {"/usr/bin/env", "TZ=UTC",
                                         "PATH=" + dir.file("bin").string() + ":/usr/bin:/bin"};
        for (const std::string& word :
             blackbox::command_line(VGAKIOSK_TOOL_BINARY, tool_arguments)) {
            argv.push_back(word);
        }
        tool::ChildProcess child(argv, dir.path().string());
        // Far less than the silent machine's two minutes: it holds nothing up.
        return blackbox::finish(child, std::chrono::seconds(60));
    }
};

TEST(Fleet, OnePageOfEveryMachineAsItAnswered) {
    Fleet fleet;
    fleet.dir.write_text("hosts", "# the hall\nkiosk-a\n  kiosk-old  # no screenshot\n\n"
                                  "kiosk-down\nkiosk-silent\n");
    const RunResult run = fleet.run({"--timeout", "3", "hosts", fleet.dir.file("page").string()});
    ASSERT_FALSE(run.timed_out) << run.out << run.err;
    EXPECT_EQ(run.exit_status, 1) << run.out << run.err; // some did not answer
    EXPECT_TRUE(contains(run.out, "kiosk-a: answered")) << run.out;
    EXPECT_TRUE(contains(run.out, "kiosk-down: unreachable: ssh: connect to host kiosk-down "
                                  "port 22: Connection refused"))
        << run.out;
    EXPECT_TRUE(contains(run.out, "kiosk-silent: unreachable: no answer within 3 s")) << run.out;

    const std::string page = read_file(fleet.dir.file("page/index.html"));
    EXPECT_TRUE(contains(page, "<title>Kiosks: 2 of 4 answered</title>")) << page;
    EXPECT_TRUE(contains(page, "<th>kiosk title</th><td>Merrow &lt;Isle&gt;</td>")) << page;
    EXPECT_TRUE(contains(page, "<th>kiosk version</th><td>2</td>")) << page;
    EXPECT_TRUE(contains(page, "<th>restarts</th><td>3</td>")) << page;
    // Up since when, as the operator reads it.
    EXPECT_TRUE(contains(page, "<th>service since</th><td>2027-01-01 19:25:45 UTC</td>")) << page;
    EXPECT_TRUE(contains(page, "<img src=\"screen-1.png\"")) << page;
    EXPECT_TRUE(contains(page, "no screenshot came back")) << page;
    EXPECT_TRUE(contains(page, "unreachable: no answer within 3 s")) << page;
    EXPECT_EQ(read_file(fleet.dir.file("page/screen-1.png")), "\x89PNG\r\n\x1a\nscreen-of-a");
    EXPECT_FALSE(fs::exists(fleet.dir.file("page/screen-2.png")));

    // The operator's ssh in batch mode, never asking for a password, with a time
    // limit on the connection, and the destination after "--".
    const std::string calls = read_file(fleet.dir.file("bin/calls"));
    EXPECT_TRUE(contains(calls, "-o BatchMode=yes -o ConnectTimeout=")) << calls;
    EXPECT_TRUE(contains(calls, "-- kiosk-a vgakiosk-tool status --json")) << calls;
}

TEST(Fleet, AHostsLineThatSshWouldTakeForAnOptionIsRefused) {
    Fleet fleet;
    fleet.dir.write_text("hosts", "kiosk-a\n-oProxyCommand=touch%20owned\n");
    const RunResult run = fleet.run({"hosts", fleet.dir.file("page").string()});
    EXPECT_EQ(run.exit_status, 2) << run.out << run.err;
    EXPECT_TRUE(contains(run.err, "hosts:2: '-oProxyCommand=touch%20owned' would be taken by "
                                  "ssh for an option"))
        << run.err;
    EXPECT_FALSE(fs::exists(fleet.dir.file("bin/calls"))) << "no machine was asked";
    EXPECT_FALSE(fs::exists(fleet.dir.file("page")));
}

} // namespace
