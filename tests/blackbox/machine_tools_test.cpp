// vgakiosk-tool screenshot and status as an operator runs them on the kiosk machine,
// here against a fake kiosk socket and fake systemctl and journalctl found on PATH:
// the replies a kiosk gives turned into a PNG and a status, and the replies or
// failures it must not be trusted with told plainly, nothing half written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "blackbox/fake_kiosk_socket.h"
#include "blackbox/harness.h"
#include "blackbox/tool_run.h"

namespace {

using blackbox::contains;
using blackbox::FakeKioskSocket;
using blackbox::KioskDir;
using blackbox::RunResult;
using json = nlohmann::json;
namespace fs = std::filesystem;

// The tool runs with the scratch directory as its working directory, which is why the tests can
// pass bare names such as "shot.png" and then look for the result with dir.file().
RunResult tool_in(const KioskDir& dir, const std::vector<std::string>& arguments) {
    return blackbox::run_process(VGAKIOSK_TOOL_BINARY, dir, arguments);
}

// -- screenshot ----------------------------------------------------------------

TEST(Screenshot, TheKioskScreenAsAPng) {
    KioskDir dir;
    const std::string socket = dir.file("screen.socket").string();
    // Four pixels of three bytes, 2 x 2 x 3 = 12. The list of characters keeps the zero bytes, at
    // which a plain string literal would end, and the values on both sides of 0x7f show up any
    // reading of the bytes as signed or as text.
    const std::string pixels = {'\x01', '\x02', '\x03', '\xfa', '\xfb', '\xfc',
                                '\x00', '\x00', '\x00', '\x7f', '\x80', '\x81'};
    // A screen reply is one line with width and height, then the raw RGB bytes with nothing after
    // them. The newline alone tells where the pixels begin.
    FakeKioskSocket kiosk(socket, {{"screen", "screen 2 2\n" + pixels}});
    const RunResult run = tool_in(dir, {"screenshot", "--socket", socket, "shot.png"});
    ASSERT_EQ(run.exit_status, 0) << run.err;
    const auto image = blackbox::read_image(dir.file("shot.png"));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 2);
    // PNG loses nothing, so the decoded pixels must equal the bytes sent, in the same order of
    // rows and channels.
    EXPECT_EQ(std::string(image->rgb.begin(), image->rgb.end()), pixels);
}

TEST(Screenshot, WhatTheKioskCannotGiveIsToldAndNothingWritten) {
    // The replies and the kiosk flag are separate because two cases have no replies: with the flag
    // false there is no socket to connect to, with it true the socket is there but has no answer
    // for "screen".
    struct Case {
        const char* what;
        std::map<std::string, std::string> replies; // none: no kiosk at all
        bool kiosk;
        std::string said;
    };
    // The size in the reply's line fixes how many bytes must follow: "screen 2 2" asks for 2 x 2 x
    // 3 = 12, and "abc" gives 3. The same line without its newline is a different failure, since
    // the tool cannot know that the line is complete.
    const Case cases[] = {
        {"no kiosk running", {}, false, "no kiosk is running here"},
        {"nothing shown now",
         {{"screen", "error nothing is shown now\n"}},
         true,
         "the kiosk says: nothing is shown now"},
        {"a reply cut short", {{"screen", "screen 2 2\nabc"}}, true, "came with 3 bytes, not 12"},
        {"a reply without its line", {{"screen", "screen 2 2"}}, true, "ended early"},
        {"no reply at all", {}, true, "ended early"},
        {"a size no screen has",
         {{"screen", "screen 100000 2\n"}},
         true,
         "has no size it can have"},
        {"another reply", {{"screen", "monitor X 1x1@60\n"}}, true, "not one it gives"},
    };
    for (const Case& c : cases) {
        // A new directory for each case, so that a shot.png found at the end can only come from
        // this case's run.
        KioskDir dir;
        const std::string socket = dir.file("screen.socket").string();
        // Declared after the directory and therefore destroyed before it: the fake kiosk is gone
        // before the directory that holds its socket is.
        std::optional<FakeKioskSocket> kiosk;
        if (c.kiosk) {
            kiosk.emplace(socket, c.replies);
        }
        const RunResult run = tool_in(dir, {"screenshot", "--socket", socket, "shot.png"});
        // These checks go on after a failure, so that one wrong case does not hide the later ones;
        // c.what tells which case it was.
        EXPECT_EQ(run.exit_status, 2) << c.what;
        EXPECT_TRUE(contains(run.err, c.said)) << c.what << ": " << run.err;
        EXPECT_FALSE(fs::exists(dir.file("shot.png"))) << c.what;
    }
}

TEST(Screenshot, AFileThatIsNoPngIsNotOverwritten) {
    KioskDir dir;
    const std::string socket = dir.file("screen.socket").string();
    // A complete reply, one pixel in three bytes, so that the existing file is the one thing left
    // to refuse.
    FakeKioskSocket kiosk(socket, {{"screen", "screen 1 1\nabc"}});
    dir.write_text("notes.png", "not a picture");
    const RunResult run = tool_in(dir, {"screenshot", "--socket", socket, "notes.png"});
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_TRUE(contains(run.err, "was not overwritten")) << run.err;
    EXPECT_EQ(blackbox::read_file(dir.file("notes.png")), "not a picture");
    // The same command with --force goes through, which shows that the refusal above came from the
    // file's content and not from the kiosk or the path.
    EXPECT_EQ(tool_in(dir, {"screenshot", "--socket", socket, "--force", "notes.png"}).exit_status,
              0);
}

// -- status --------------------------------------------------------------------

// A kiosk machine in a scratch directory: a deployed kiosk with its title, fake
// systemctl and journalctl first on PATH, and the kiosk's socket.
class StatusMachine : public testing::Test {
  protected:
    // Runs before each test and leaves a healthy machine: one kiosk deployed, the service active.
    // A test then changes just the part it is about. No journalctl is set up here; a test that
    // needs one calls journal() or program() itself.
    void SetUp() override {
        const fs::path kiosk = dir_.file("srv") / "kiosk-20270101-120000";
        fs::create_directories(kiosk);
        blackbox::write_file(kiosk / ".vgakiosk-build", "title Harbour walk\n");
        // The link's target is relative, so it is resolved from srv itself. Status is expected to
        // report the directory behind the link, not "current".
        fs::create_symlink("kiosk-20270101-120000", dir_.file("srv") / "current");
        fs::create_directory(dir_.file("bin"));
        // Copied into a string before PATH is changed, because the pointer from getenv need not
        // stay valid after setenv. TearDown needs the old value too.
        old_path_ = std::getenv("PATH");
        ::setenv("PATH", (dir_.file("bin").string() + ":" + old_path_).c_str(), 1);
        // The doubled backslashes leave \n for the shell's printf to turn into line ends. The
        // script ignores its arguments and prints the same properties for whatever it is asked.
        program("systemctl", "printf 'ActiveState=active\\nSubState=running\\nResult=success\\n"
                             "StateChangeTimestamp=@1798790400\\nNRestarts=3\\n'");
    }
    // The environment belongs to the whole test process, so without this later tests would search
    // a scratch directory that is gone.
    void TearDown() override { ::setenv("PATH", old_path_.c_str(), 1); }

    // Writes a shell script into the directory that comes first on PATH and makes it executable. A
    // second call with the same name replaces the first, which is how tests override the systemctl
    // from SetUp. A program not written here is searched for in the rest of PATH, so the machine's
    // own could run instead.
    void program(const std::string& name, const std::string& body) const {
        const fs::path path = dir_.file("bin") / name;
        blackbox::write_file(path, "#!/bin/sh\n" + body + "\n");
        fs::permissions(path, fs::perms::owner_all);
    }
    // journalctl that prints these lines of JSON.
    void journal(const std::vector<json>& entries) const {
        // One JSON object on each line, in the order given, as journalctl prints with JSON output.
        std::string lines;
        for (const json& entry : entries) {
            lines += entry.dump() + "\n";
        }
        // The lines go through a file because the messages hold single quotes, as in 'watchdog',
        // which would end the quoting inside the script. The script just prints the file: whatever
        // time span or unit the tool asks for, it gets all the entries.
        blackbox::write_file(dir_.file("journal.json"), lines);
        program("journalctl", "cat '" + dir_.file("journal.json").string() + "'");
    }
    // All three locations point into the scratch directory, which keeps a kiosk installed on the
    // test machine out of the result. The opening hours file is named but not created by these
    // tests, so status reports that there is none.
    RunResult status(bool as_json) const {
        std::vector<std::string> arguments = {"status",
                                              "--root",
                                              dir_.file("srv").string(),
                                              "--socket",
                                              socket(),
                                              "--hours",
                                              dir_.file("opening-hours.conf").string()};
        if (as_json) {
            arguments.push_back("--json");
        }
        return tool_in(dir_, arguments);
    }
    // Just the path. Nothing answers on it unless a test puts a FakeKioskSocket there, and status
    // must cope with both.
    std::string socket() const { return dir_.file("screen.socket").string(); }

    KioskDir dir_;
    std::string old_path_;
};

// The text says "counter is at 1" in each copy, so a test that uses it twice and expects 2 shows
// that entries are counted, not the number in the message. The journal gives times as text in
// microseconds.
json restart_scheduled() {
    return {{"MESSAGE", "vgakiosk.service: Scheduled restart job, restart counter is at 1."},
            {"MESSAGE_ID", "5eb03494b6584870a536b337290809b3"},
            {"PRIORITY", "5"},
            {"__REALTIME_TIMESTAMP", "1798790000000000"}};
}
// The result stands both in the message and in UNIT_RESULT, as "watchdog" or "exit-code". The time
// is in microseconds, so "1798790200000000" is second 1798790200.
json failed_with(const std::string& result, const std::string& at) {
    return {{"MESSAGE", "vgakiosk.service: Failed with result '" + result + "'."},
            {"MESSAGE_ID", "d9b373ed55a64feb8242e02dbe79a49c"},
            {"UNIT_RESULT", result},
            {"PRIORITY", "4"},
            {"__REALTIME_TIMESTAMP", at}};
}
// The message is a JSON value and not a string so that a test can also pass an array of bytes.
// Each line gets the same time, later than the failures used below, so among several of them their
// order decides which is last.
json kiosk_line(const json& message) {
    return {{"MESSAGE", message},
            {"_TRANSPORT", "stdout"},
            {"PRIORITY", "6"},
            {"__REALTIME_TIMESTAMP", "1798790300000000"}};
}

TEST_F(StatusMachine, TheKioskTheServiceAndTheLastDay) {
    // Two restarts and two failures, one of them by the watchdog, then the kiosk's line about Esc
    // as the newest entry. That last line must not displace the exit-code failure as the last
    // error.
    journal({restart_scheduled(), failed_with("watchdog", "1798790100000000"), restart_scheduled(),
             failed_with("exit-code", "1798790200000000"),
             kiosk_line("Program terminated by user...")});
    // Must live to the end of the test, since both runs of status below ask it for the monitor.
    FakeKioskSocket kiosk(socket(), {{"monitor", "monitor HDMI-A-1 1920x1080@60\n"}});
    const RunResult run = status(true);
    ASSERT_EQ(run.exit_status, 0) << run.err;
    const json said = json::parse(run.out);
    EXPECT_EQ(said["kiosk"]["directory"], dir_.file("srv").string() + "/kiosk-20270101-120000");
    EXPECT_EQ(said["kiosk"]["title"], "Harbour walk");
    EXPECT_TRUE(said["kiosk"]["deployed_at"].is_number());
    EXPECT_EQ(said["service"]["state"], "active");
    EXPECT_EQ(said["service"]["since"], 1798790400);
    // The service's own counter, NRestarts=3 from systemctl; the 2 below is counted from the
    // journal. The different numbers show that the two sources are not mixed up.
    EXPECT_EQ(said["service"]["restarts"], 3);
    EXPECT_EQ(said["last_day"]["restarts"], 2);
    EXPECT_EQ(said["last_day"]["watchdog_kills"], 1);
    EXPECT_EQ(said["last_day"]["last_error"], "vgakiosk.service: Failed with result 'exit-code'.")
        << "a visitor's Esc is no error";
    // 1798790200000000 microseconds in the journal become 1798790200 seconds, the same unit as
    // "since".
    EXPECT_EQ(said["last_day"]["last_error_at"], 1798790200);
    EXPECT_EQ(said["opening_hours"],
              "open at all hours (no " + dir_.file("opening-hours.conf").string() + ")");
    // The outer parentheses are needed: the preprocessor would otherwise take the commas between
    // the braces as separators of the macro's arguments.
    EXPECT_EQ(said["monitor"],
              (json{{"connector", "HDMI-A-1"}, {"mode", "1920x1080@60"}, {"from", "kiosk"}}));

    // A second run without --json. Just fragments are compared, because the line with the time
    // depends on how the time is written out.
    const RunResult text = status(false);
    EXPECT_EQ(text.exit_status, 0);
    for (const char* part : {"Harbour walk", "active (running) since", "3 restarts since",
                             "2 restarts, 1 watchdog kill", "HDMI-A-1 1920x1080@60",
                             "Failed with result 'exit-code'"}) {
        EXPECT_TRUE(contains(text.out, part)) << part << " in:\n" << text.out;
    }
}

// A kiosk from a content package whose next version did not come up: status names
// the package shown, and the last deploy's kiosk, why it failed and what is shown.
TEST_F(StatusMachine, TheLastDeployAndThePackageShown) {
    // An empty journal still has to be set up: without the fake, the tool could find the real
    // journalctl further along PATH.
    journal({});
    const fs::path srv = dir_.file("srv");
    // The settings lie in the kiosk's own directory, their values partly in single quotes. Status
    // joins package and version into "vgakiosk-kiosk-harbour 1.1", without the quotes.
    blackbox::write_file(srv / "kiosk-20270101-120000" / "kiosk.env",
                         "KIOSK_MAP='island.vga'\nKIOSK_CATALOGUE='catalogue.txt'\n"
                         "KIOSK_ADAPTER=1\nKIOSK_PACKAGE='vgakiosk-kiosk-harbour'\n"
                         "KIOSK_PACKAGE_VERSION='1.1'\n");
    // The record of the last deploy lies beside the kiosks and not inside one, as it tells of a
    // kiosk other than the one shown.
    blackbox::write_file(srv / "last-deploy.json",
                         json{{"time", "2027-01-01T18:00:00Z"},
                              {"kiosk", "vgakiosk-kiosk-harbour 1.2 (kiosk-20270101-180000)"},
                              {"up", false},
                              {"reason", "it ended (exit-code, exit status 251)"},
                              {"shown", "vgakiosk-kiosk-harbour 1.1 (kiosk-20270101-120000)"}}
                             .dump());
    const RunResult run = status(true);
    // A failed deploy does not change the exit status: the service is active with the earlier
    // kiosk, and that is what counts here.
    ASSERT_EQ(run.exit_status, 0) << run.err;
    const json said = json::parse(run.out);
    EXPECT_EQ(said["kiosk"]["package"], "vgakiosk-kiosk-harbour 1.1");
    EXPECT_EQ(said["last_deploy"]["up"], false);
    EXPECT_EQ(said["last_deploy"]["reason"], "it ended (exit-code, exit status 251)");

    const RunResult text = status(false);
    for (const char* part : {"from vgakiosk-kiosk-harbour 1.1",
                             "vgakiosk-kiosk-harbour 1.2 (kiosk-20270101-180000) did not come up "
                             "(it ended (exit-code, exit status 251)); shown instead: "
                             "vgakiosk-kiosk-harbour 1.1"}) {
        EXPECT_TRUE(contains(text.out, part)) << part << " in:\n" << text.out;
    }
}

TEST_F(StatusMachine, TheKioskOwnMessageIsTheLastError) {
    // A message that is not UTF-8 comes from the journal as its bytes.
    journal({kiosk_line("'first.vga' in /srv/vgakiosk/current: not found"),
             kiosk_line(json::array({0x54, 0x65, 0x78, 0x74, 0xe9})), kiosk_line("Text error...")});
    const RunResult run = status(true);
    ASSERT_EQ(run.exit_status, 0) << run.err;
    const json said = json::parse(run.out);
    EXPECT_EQ(said["last_day"]["last_error"], "Text error...");
    // Zero, not null: the journal could be read and holds no restart. The next test has the
    // opposite case.
    EXPECT_EQ(said["last_day"]["restarts"], 0);
    EXPECT_FALSE(said["notes"].empty()) << "the kiosk's socket cannot be reached: said so";
}

TEST_F(StatusMachine, AJournalTheUserCannotReadIsNotCountedAsQuiet) {
    // The hint goes to standard error, standard output stays empty and the script ends with status
    // 0. Going by output and exit status alone, this would look just like a day without events.
    program("journalctl", "echo 'Hint: You are currently not seeing messages from other users "
                          "and the system.' >&2");
    const RunResult run = status(true);
    ASSERT_EQ(run.exit_status, 0) << run.err;
    const json said = json::parse(run.out);
    EXPECT_TRUE(said["last_day"].is_null());
    // The note must name adm, the group whose members may read the system's journal, so that the
    // operator knows what to do.
    EXPECT_TRUE(contains(said["notes"].dump(), "adm")) << said["notes"];
    EXPECT_TRUE(contains(status(false).out, "last day:      not known"));
}

TEST_F(StatusMachine, AServiceThatIsNotActiveEndsWithStatusOne) {
    journal({});
    // The time of the last change is empty here, which status has to accept and still print the
    // state and the last result.
    program("systemctl", "printf 'ActiveState=failed\\nSubState=failed\\nResult=start-limit-hit\\n"
                         "StateChangeTimestamp=\\nNRestarts=10\\n'");
    // Removes the link alone; the kiosk's directory stays. "None deployed" is thus decided by
    // "current" and not by what else lies in srv.
    fs::remove(dir_.file("srv") / "current");
    const RunResult run = status(false);
    // Status 1 is an answer, the service is not running; status 2, as in the next test, means that
    // no answer could be had.
    EXPECT_EQ(run.exit_status, 1) << run.err;
    for (const char* part : {"kiosk:         none deployed", "failed (failed), last result "
                                                             "start-limit-hit"}) {
        EXPECT_TRUE(contains(run.out, part)) << part << " in:\n" << run.out;
    }
}

TEST_F(StatusMachine, NoSystemctlIsAFailure) {
    // Replaces the working systemctl with one that fails and explains itself on standard error.
    // The tool must pass that explanation on after naming the command it ran.
    program("systemctl", "echo 'Failed to connect to bus: No such file or directory' >&2; exit 1");
    const RunResult run = status(false);
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_TRUE(contains(run.err, "'systemctl show vgakiosk.service' failed: Failed to connect"))
        << run.err;
}

} // namespace
