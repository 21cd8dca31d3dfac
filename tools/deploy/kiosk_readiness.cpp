/*
 * Decides whether a restarted kiosk is up, and falls back to the one before it if not.
 * confirm_kiosk_up drives it: wait_until_up polls probe_service, which turns the output of
 * systemctl show into a ServiceState, until the state settles, ends or runs out of time. On
 * failure the reason is worded from that last state and the journal, previous is switched in when
 * it is a different kiosk, and the service is restarted once more. The name of the kiosk under
 * test is taken before the wait, because current may point elsewhere afterwards.
 */
#include "deploy/kiosk_readiness.h"

#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "deploy/deploy_outcome.h"
#include "deploy/package_origin.h"
#include "support/child_process.h"

namespace tool {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

namespace {

// The unit probe_service asks about. The restart passed to confirm_kiosk_up has to restart this
// same unit, or the wait watches a service that nobody restarted.
constexpr const char* UNIT = "vgakiosk.service";

std::string run_for_output(const std::vector<std::string>& argv) {
    ChildProcess child(argv, "/");
    child.finish(std::chrono::steady_clock::now() + std::chrono::seconds(30));
    return child.output();
}

// The kiosk's own last line in the journal for one start: the message it ended with.
// Only a detail of the reason: where the journal cannot be read (a build chroot has
// no journalctl), the reason goes without it and the rollback still happens.
std::string last_kiosk_line(const std::string& invocation) {
    // Without an id there is no single start whose lines could be picked out, so no detail is
    // given.
    if (invocation.empty()) {
        return "";
    }
    std::string journal;
    try {
        journal = run_for_output({"/usr/bin/journalctl", "--no-pager", "-o", "cat", "-n", "20",
                                  "_SYSTEMD_INVOCATION_ID=" + invocation});
    } catch (const ToolError&) {
        return "";
    }
    // The last line that is not empty wins, so blank lines at the end of the output do not hide
    // the message.
    std::istringstream lines(journal);
    std::string last;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) {
            last = line;
        }
    }
    return last;
}

// Words the end of a start from Result and ExecMainStatus, leaving out a status that is empty or
// 0. Result "exit-code" with status "1" gives "it ended (exit-code, exit status 1)", while
// "timeout" with "0" gives "it ended (timeout)". The journal's line follows after a colon if there
// is one.
std::string ended_why(const ServiceState& state) {
    std::string why = "it ended (" + state.result;
    if (!state.exit_status.empty() && state.exit_status != "0") {
        why += ", exit status " + state.exit_status;
    }
    why += ")";
    const std::string line = last_kiosk_line(state.invocation);
    return line.empty() ? why : why + ": " + line;
}

// The kiosk shown, as messages name it: its package and version, or its directory.
std::string shown_name(const fs::path& root) {
    // With the error code, a current that is missing or no link gives an empty directory name
    // instead of an exception, so naming a kiosk cannot stop a rollback at this point.
    std::error_code error;
    const std::string directory = fs::read_symlink(root / "current", error).string();
    const std::optional<PackageOrigin> origin = deployed_origin(root / "current");
    return origin ? describe(*origin) + " (" + directory + ")" : directory;
}

// The "--" ends logger's options, so a text that starts with a dash is still logged as text.
void log_to_journal(const std::string& text) {
    ChildProcess logger({"/usr/bin/logger", "-t", "vgakiosk-tool", "-p", "user.err", "--", text},
                        "/");
    logger.finish(std::chrono::steady_clock::now() + std::chrono::seconds(30));
}

} // namespace

// Loops over probe, the clock and pause. With the default settle of 3 s, a kiosk first seen
// running at 1000 ms is up at the first poll at or after 4000 ms; if a new invocation is seen at
// 2000 ms, that moves to 5000 ms. The two functions in wait are filled in only when empty, so a
// test can run the loop without real time passing.
Readiness wait_until_up(const std::function<ServiceState()>& probe, ReadinessWait wait) {
    if (!wait.elapsed) {
        const auto start = std::chrono::steady_clock::now();
        wait.elapsed = [start] {
            return std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() -
                                                            start);
        };
    }
    if (!wait.pause) {
        wait.pause = [](milliseconds time) { std::this_thread::sleep_for(time); };
    }
    Readiness readiness;
    bool running = false;
    milliseconds running_since{0};
    for (;;) {
        const ServiceState state = probe();
        const milliseconds now = wait.elapsed();
        if (state.active == "active" && state.sub == "running") {
            // A changed invocation means the service was started again between two polls, though
            // both saw it running. Settling starts over then, or a kiosk that keeps crashing
            // quickly could add up its short runs and pass as up.
            if (!running || state.invocation != readiness.invocation) {
                running = true;
                running_since = now;
            }
            readiness.invocation = state.invocation;
            if (now - running_since >= wait.settle) {
                readiness.up = true;
                return readiness;
            }
        } else if (state.active == "failed" || state.sub == "auto-restart" ||
                   state.active == "inactive") {
            // Waiting for auto-restart counts as an end as well: the start under test is over,
            // even if systemd is about to try another.
            readiness.invocation = state.invocation;
            readiness.why = state.active == "inactive" && state.result == "success"
                                ? "it was stopped"
                                : ended_why(state);
            return readiness;
        } else {
            // Any other state, such as activating, breaks the settling time, which has to be one
            // unbroken stretch of running.
            running = false;
        }
        // Tested after the state, so a kiosk that completes its settling at the very poll that
        // reaches the limit is still up. One first seen running at 88 s of 90 has not settled by
        // then and is reported as not up, with its state "active, running".
        if (now >= wait.limit) {
            readiness.why = "it did not come up within " +
                            std::to_string(wait.limit.count() / 1000) + " s (the service is " +
                            state.active + ", " + state.sub + ")";
            return readiness;
        }
        wait.pause(wait.poll);
    }
}

// Splits each line at its first equals sign, so a value may contain more of them. A property that
// is not in the output becomes an empty string; an empty state fits neither the running nor the
// ended case of wait_until_up, which then polls on until its limit.
ServiceState probe_service() {
    std::map<std::string, std::string> values;
    std::istringstream lines(
        run_for_output({"/usr/bin/systemctl", "show", UNIT, "--property",
                        "ActiveState,SubState,InvocationID,Result,ExecMainStatus"}));
    for (std::string line; std::getline(lines, line);) {
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos) {
            values[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return {values["ActiveState"], values["SubState"], values["InvocationID"], values["Result"],
            values["ExecMainStatus"]};
}

int confirm_kiosk_up(const std::string& root, const std::optional<std::string>& conf,
                     const std::function<int()>& restart, const Say& say) {
    std::error_code error;
    if (!fs::is_directory("/run/systemd/system", error)) {
        return 0; // no systemd running: the kiosk is shown at the service's next start
    }
    const fs::path top(root);
    // Named before the wait and any rollback: after a switch, shown_name would give the kiosk gone
    // back to, not the one that failed.
    DeployOutcome outcome{shown_name(top), true, "", ""};
    const Readiness readiness = wait_until_up(probe_service, {});
    if (readiness.up) {
        outcome.shown = outcome.kiosk;
        record_outcome(top, outcome);
        say("the kiosk " + outcome.kiosk + " is up");
        return 0;
    }
    outcome.up = false;
    outcome.reason = readiness.why;
    std::string text = "the kiosk " + outcome.kiosk + " did not come up: " + readiness.why;
    const fs::path previous = top / "previous";
    // is_directory follows the link, so a previous whose target is gone counts as none. One that
    // leads to the same directory as current is no use either: going back to it would show the
    // failed kiosk again.
    if (fs::is_directory(previous, error) && !fs::equivalent(previous, top / "current", error)) {
        roll_back(root, conf, say);
        restart();
        text += "; rolled back to " + shown_name(top);
    } else {
        text += "; there is no kiosk before it to roll back to";
    }
    // Read again here, since after a rollback current names another kiosk; without one it is still
    // the kiosk that failed.
    outcome.shown = shown_name(top);
    record_outcome(top, outcome);
    log_to_journal(text);
    say(text);
    return 2;
}

} // namespace tool
