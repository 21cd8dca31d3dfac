// The wait after a deploy's restart, on what systemctl show says one poll after
// another, in virtual time: a kiosk that stays running is up; one that ends, that
// systemd is about to start again, or that never gets there is not, and the reason
// names what the service said.
#include <gtest/gtest.h>

#include <vector>

#include "deploy/kiosk_readiness.h"

namespace {

using std::chrono::milliseconds;
using tool::ServiceState;

const ServiceState STARTING{"activating", "start", "a", "success", "0"};
const ServiceState RUNNING_A{"active", "running", "a", "success", "0"};
const ServiceState RUNNING_B{"active", "running", "b", "success", "0"};
const ServiceState FAILED{"failed", "failed", "a", "exit-code", "1"};
const ServiceState RESTARTING{"activating", "auto-restart", "a", "exit-code", "1"};

struct Outcome {
    tool::Readiness readiness;
    milliseconds waited;
};

// The service says states[i] at the i-th poll (the last one from then on); polls are
// 1 s apart.
Outcome wait_on(const std::vector<ServiceState>& states) {
    std::size_t polls = 0;
    milliseconds now{0};
    tool::ReadinessWait wait;
    wait.limit = milliseconds(20000);
    wait.settle = milliseconds(3000);
    wait.poll = milliseconds(1000);
    wait.elapsed = [&now] { return now; };
    wait.pause = [&now](milliseconds time) { now += time; };
    const tool::Readiness readiness =
        tool::wait_until_up([&] { return states[std::min(polls++, states.size() - 1)]; }, wait);
    return {readiness, now};
}

TEST(Readiness, AKioskThatStaysRunningIsUpOnceSettled) {
    const Outcome outcome = wait_on({STARTING, STARTING, RUNNING_A});
    EXPECT_TRUE(outcome.readiness.up);
    EXPECT_EQ(outcome.waited, milliseconds(5000)); // running from the 3rd poll, 3 s on
}

TEST(Readiness, ARestartWhileSettlingStartsTheSettlingAgain) {
    const Outcome outcome = wait_on({RUNNING_A, RUNNING_A, RUNNING_B});
    EXPECT_TRUE(outcome.readiness.up);
    EXPECT_EQ(outcome.waited, milliseconds(5000));
    EXPECT_EQ(outcome.readiness.invocation, "b");
}

TEST(Readiness, AKioskThatEndsOrNeverComesUpIsNotUp) {
    struct Case {
        const char* what;
        std::vector<ServiceState> states;
        const char* why;
        milliseconds waited;
    } cases[] = {
        {"failed at once", {FAILED}, "it ended (exit-code, exit status 1)", milliseconds(0)},
        {"ended after it started",
         {RUNNING_A, RESTARTING},
         "it ended (exit-code, exit status 1)",
         milliseconds(1000)},
        {"stopped", {{"inactive", "dead", "a", "success", "0"}}, "it was stopped", milliseconds(0)},
        {"still starting at the limit",
         {STARTING},
         "it did not come up within 20 s (the service is activating, start)",
         milliseconds(20000)},
    };
    for (const Case& c : cases) {
        const Outcome outcome = wait_on(c.states);
        EXPECT_FALSE(outcome.readiness.up) << c.what;
        EXPECT_TRUE(outcome.readiness.why.starts_with(c.why))
            << c.what << ": " << outcome.readiness.why;
        EXPECT_EQ(outcome.waited, c.waited) << c.what;
    }
}

} // namespace
