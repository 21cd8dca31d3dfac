// The headless host's virtual clock and when its script's commands act.
#include "host/headless/headless_host.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/console.h"
#include "platform/interrupt.h"
#include "platform/mouse_driver.h"
#include "support/test_host.h"

namespace {

// The handler is a plain function without arguments, so its count lives at namespace scope.
// start() zeroes it, which keeps one test's interrupts out of the next.
int interrupts_seen = 0;
void count_script_interrupt() {
    ++interrupts_seen;
}

// A fresh machine run by a headless host with the script in text.
class HeadlessHostTest : public testing::Test {
  protected:
    void run_script(std::string_view text) {
        auto parsed = host::parse_script(text, "test.script");
        // The message is evaluated only when the assertion fails, which is exactly when the
        // variant holds the string; otherwise std::get would throw.
        ASSERT_TRUE(std::holds_alternative<host::Script>(parsed)) << std::get<std::string>(parsed);
        start(std::get<host::Script>(std::move(parsed)));
    }
    // The handler is installed and the host attached before headless->start(), because commands
    // ahead of the first wait already act there.
    void start(std::optional<host::Script> script) {
        testing_support::fresh_machine();
        interrupts_seen = 0;
        pc::signal_install(count_script_interrupt);
        headless.emplace(std::move(script));
        pc::attach_host(*headless);
        headless->start();
    }
    // Polls until done() holds, at most limit times; the virtual time then.
    template <class Done> std::uint64_t poll_until(Done done, int limit = 100000) {
        // done() is asked before the first poll, so a condition that already holds costs no time.
        // Running out of limit is not a failure here; the caller's comparison of the returned time
        // shows it.
        while (!done() && limit-- > 0) {
            headless->poll();
        }
        return headless->elapsed_ms();
    }
    // Repeats read, which lets time pass itself, until it holds; the virtual time then.
    template <class Read> std::uint64_t read_until(Read read, int limit = 100000) {
        // No poll here: read already advances the clock, and a second advance would skew the time
        // returned.
        while (!read() && limit-- > 0) {
        }
        return headless->elapsed_ms();
    }

    std::optional<host::HeadlessHost> headless;
};

TEST_F(HeadlessHostTest, EachPollIsOneMillisecond) {
    start(std::nullopt);
    EXPECT_EQ(headless->elapsed_ms(), 0u);
    headless->poll();
    headless->wait_for_key();
    EXPECT_EQ(headless->elapsed_ms(), 2u);
}

TEST_F(HeadlessHostTest, SnapshotAfterAWaitIsTakenAtThatInstant) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "vgakiosk-headless-host-test.ppm";
    // A file left by an earlier run would satisfy exists() at time 0.
    std::filesystem::remove(file);
    run_script("wait 1\nsnapshot " + file.string() + "\n");
    EXPECT_EQ(poll_until([&] { return std::filesystem::exists(file); }), 1000u);
    // The header is 3 + 8 + 4 = 15 bytes and the pixels 640 * 400 * 3 = 768000, so a complete file
    // has 768015.
    EXPECT_EQ(std::filesystem::file_size(file), 15u + 640 * 400 * 3); // "P6\n640 400\n255\n"
    std::filesystem::remove(file);
}

TEST_F(HeadlessHostTest, CommandsBeforeTheFirstWaitActAtStart) {
    run_script("key a\nkey f1\nwait 5\n");
    EXPECT_EQ(pc::console_read_key(), 'a'); // waiting would have advanced the clock
    // A key without a character takes two reads: first 0, then its scan code, 0x3B for F1.
    EXPECT_EQ(pc::console_read_key(), 0);
    EXPECT_EQ(pc::console_read_key(), 0x3B);
    EXPECT_EQ(headless->elapsed_ms(), 0u);
}

TEST_F(HeadlessHostTest, KeyArrivesWhenItsWaitHasPassed) {
    run_script("wait 0.5\nkey q\n");
    // The read blocks until a key is there, and this waiting alone runs the clock from 0 to 500.
    EXPECT_EQ(pc::console_read_key(), 'q');
    EXPECT_EQ(headless->elapsed_ms(), 500u);
}

TEST_F(HeadlessHostTest, ClickHoldsTheButtonFor100Milliseconds) {
    run_script("wait 2\nclick\nrclick\nwait 1\n");
    const auto button_state = [] {
        pc::MouseRegisters registers;
        registers.ax = 3;
        pc::mouse_interrupt(registers); // advances the clock 1 ms
        return registers.bx;
    };
    // The left button is down from 2000 to 2100 and the right from 2100 to 2200, as a click delays
    // what follows it by its hold. In bx bit 0 is the left button and bit 1 the right, hence 1,
    // then 2, then 0.
    EXPECT_EQ(read_until([&] { return button_state() == 1; }), 2000u);
    EXPECT_EQ(read_until([&] { return button_state() != 1; }), 2100u);
    EXPECT_EQ(button_state(), 2);
    EXPECT_EQ(read_until([&] { return button_state() == 0; }), 2200u);
}

TEST_F(HeadlessHostTest, ScriptEndRaisesTheInterruptOnce) {
    run_script("wait 0.01\n");
    const auto interrupted = [] {
        pc::interrupt_point();
        return interrupts_seen > 0;
    };
    const auto interrupted_twice = [] {
        pc::interrupt_point();
        return interrupts_seen > 1;
    };
    EXPECT_EQ(poll_until(interrupted), 10u);
    // Runs 5000 polls, five virtual seconds, past the end to give a second interrupt the chance to
    // show; the time returned does not matter.
    poll_until(interrupted_twice, 5000);
    EXPECT_EQ(interrupts_seen, 1);
}

TEST_F(HeadlessHostTest, ScriptWithoutWaitsEndsAtOnce) {
    run_script("key x\n");
    pc::interrupt_point();
    EXPECT_EQ(interrupts_seen, 1);
    EXPECT_TRUE(pc::console_key_waiting());
}

TEST_F(HeadlessHostTest, WithoutAScriptTheInterruptComesAfterAnHour) {
    start(std::nullopt);
    const auto interrupted = [] {
        pc::interrupt_point();
        return interrupts_seen > 0 || pc::console_key_waiting();
    };
    // An hour is 60 * 60 * 1000 = 3600000 polls, so the default limit of 100000 would stop far too
    // early.
    EXPECT_EQ(poll_until(interrupted, 4000000), 3600000u);
    EXPECT_EQ(interrupts_seen, 1);
    EXPECT_FALSE(pc::console_key_waiting());
}

} // namespace
