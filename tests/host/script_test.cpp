/*
 * Checks the language of the headless host's scripts. host::parse_script turns a text into
 * commands stamped with virtual milliseconds, plus the instant the script ends, or into a one-line
 * reason that names the file and line. Waits and the hold of a click move that instant on; other
 * commands act at the instant reached so far. Texts that must parse go through parsed(), while bad
 * lines and files call the host functions directly to look at the reason.
 */
#include "host/headless/script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using host::ChangeButton;
using host::MovePointer;
using host::QueueKey;
using host::RaiseInterrupt;
using host::Script;
using host::ScriptCommand;
using host::TakeSnapshot;

// A refusal is recorded as a failure and an empty script returned, so the calling test goes on;
// hence the tests check the size or use at() before they look at a command.
Script parsed(std::string_view text) {
    auto result = host::parse_script(text, "test.script");
    if (const auto* reason = std::get_if<std::string>(&result)) {
        ADD_FAILURE() << *reason;
        return {};
    }
    return std::get<Script>(result);
}

TEST(ParseScript, CommandsAtTheirInstants) {
    const Script script = parsed("move 10 20   # the pointer first\n"
                                 "\n"
                                 "   \t\r\n"
                                 "key a\r\n"
                                 "wait 1\n"
                                 "click 5 -6\n"
                                 "rclick\n"
                                 "wait 0.25\n"
                                 "down\n"
                                 "up right\n"
                                 "code 200\n"
                                 "interrupt\n"
                                 "snapshot my shot.PNG  \n"
                                 "wait 2.0005\n"
                                 "snapshot x.ppm");
    // wait 1 leads to 1000, each of the two clicks adds its 100 ms hold to reach 1200, and wait
    // 0.25 gives 1450. The last wait is 2000.5 ms and rounds up to 2001, hence 3451. A click with
    // a point becomes a move, a press and a release. A snapshot's name keeps its inner blank but
    // loses those at the end, and the flag is true for PNG, whose ending may be in capitals.
    const std::vector<ScriptCommand> expected = {
        {0, MovePointer{10, 20}},
        {0, QueueKey{'a', 0}},
        {1000, MovePointer{5, -6}},
        {1000, ChangeButton{0, true}},
        {1100, ChangeButton{0, false}},
        {1100, ChangeButton{1, true}},
        {1200, ChangeButton{1, false}},
        {1450, ChangeButton{0, true}},
        {1450, ChangeButton{1, false}},
        {1450, QueueKey{200, 0}},
        {1450, RaiseInterrupt{}},
        {1450, TakeSnapshot{"my shot.PNG", true}},
        {3451, TakeSnapshot{"x.ppm", false}},
    };
    EXPECT_EQ(script.commands, expected);
    EXPECT_EQ(script.end_ms, 3451u);
}

TEST(ParseScript, EndIsAfterTheLastWait) {
    EXPECT_EQ(parsed("").end_ms, 0u);
    EXPECT_EQ(parsed("# nothing\n").commands.size(), 0u);
    EXPECT_EQ(parsed("key x\nwait 3\n").end_ms, 3000u);
    // Digits may be missing on one side of the point: 0 + 500 + 7000.
    EXPECT_EQ(parsed("wait 0\nwait .5\nwait 7.\n").end_ms, 7500u);
    // The hold counts towards the end, so the script does not end with the button still down.
    EXPECT_EQ(parsed("click\n").end_ms, 100u);
}

TEST(ParseScript, Keys) {
    // A single character stands for itself, so "f" is the letter while "f1" is a named key. The
    // function keys count up from 0x3B: f9 is 0x3B + 8 = 0x43.
    const std::pair<const char*, QueueKey> keys[] = {
        {"esc", {27, 0}},     {"enter", {13, 0}},  {"space", {32, 0}},  {"backspace", {8, 0}},
        {"tab", {9, 0}},      {"up", {0, 0x48}},   {"down", {0, 0x50}}, {"left", {0, 0x4B}},
        {"right", {0, 0x4D}}, {"home", {0, 0x47}}, {"end", {0, 0x4F}},  {"pgup", {0, 0x49}},
        {"pgdn", {0, 0x51}},  {"ins", {0, 0x52}},  {"del", {0, 0x53}},  {"f1", {0, 0x3B}},
        {"f9", {0, 0x43}},    {"f10", {0, 0x44}},  {"!", {'!', 0}},     {"~", {'~', 0}},
        {"Z", {'Z', 0}},      {"f", {'f', 0}},     {"1", {'1', 0}}};
    for (const auto& [name, key] : keys) {
        const Script script = parsed(std::string("key ") + name);
        ASSERT_EQ(script.commands.size(), 1u) << name;
        EXPECT_EQ(script.commands[0].action, host::Action(key)) << name;
    }
    EXPECT_EQ(parsed("code 0").commands.at(0).action, host::Action(QueueKey{0, 0}));
}

TEST(ParseScript, LinesItCannotUnderstand) {
    // Commands and key names are case-sensitive, numbers take no exponent, and surplus words are
    // refused as firmly as missing ones. The é is one character but two bytes, so it is not a
    // single key; 256 is just past the largest code.
    const char* lines[] = {"jump",           "Wait 1",        "wait",
                           "wait -1",        "wait 1 2",      "wait 1e3",
                           "wait .",         "wait 1.2.3",    "wait 1234567890",
                           "move 1",         "move 1 2 3",    "move a b",
                           "move 1.5 2",     "down middle",   "up left right",
                           "click 1",        "rclick 1 2 3",  "key",
                           "key ab",         "key F1",        "key f11",
                           "key \xC3\xA9",   "code 256",      "code -1",
                           "code x",         "interrupt now", "snapshot",
                           "snapshot a.bmp", "snapshot png"};
    for (const char* line : lines) {
        // The bad line is the third, after a wait and an empty line, so the number in the reason
        // is right only if empty lines are counted.
        auto result = host::parse_script(std::string("wait 1\n\n") + line + "\nwait 1\n", "s.txt");
        const auto* reason = std::get_if<std::string>(&result);
        ASSERT_NE(reason, nullptr) << line;
        EXPECT_EQ(reason->rfind("s.txt:3: ", 0), 0u) << *reason;
        EXPECT_EQ(reason->find('\n'), std::string::npos) << *reason;
    }
}

TEST(ReadScript, FromAFileOrWhyNot) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    const std::string path = (dir / "vgakiosk-read-script-test.script").string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read.
    std::ofstream(path) << "wait 2\nkey q\n";
    std::string error;
    const std::optional<Script> script = host::read_script(path, error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->commands, (std::vector<ScriptCommand>{{2000, QueueKey{'q', 0}}}));
    std::filesystem::remove(path);

    // The file is gone by now, so the same path tests a missing file; the directory below exists
    // but is no script. Both reasons must begin with the path.
    EXPECT_FALSE(host::read_script(path, error));
    EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
    EXPECT_FALSE(host::read_script(dir.string(), error));
    EXPECT_EQ(error.rfind(dir.string() + ": ", 0), 0u) << error;
}

} // namespace
