// After a deploy restarts the service: the wait for the kiosk to say it is up, and
// what is done when it does not. systemd tells: ActiveState "active" with SubState
// "running" means the kiosk has started (with Type=notify: has said READY, its splash
// on the screen). A kiosk that stays so for a short settling time is up; one that
// ends (the service "failed", or "auto-restart" waiting to start it again) or never
// gets there within the limit is not, and is rolled back at once, so that the kiosk
// before it stays on the screen.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "deploy/deploy.h"

namespace tool {

// What systemctl show says of the service.
struct ServiceState {
    std::string active;      // ActiveState: active, activating, failed, ...
    std::string sub;         // SubState: running, start, auto-restart, ...
    std::string invocation;  // InvocationID: a new one at each start
    std::string result;      // Result: success, exit-code, signal, timeout, ...
    std::string exit_status; // ExecMainStatus
};

struct ReadinessWait {
    std::chrono::milliseconds limit{std::chrono::seconds(90)};
    std::chrono::milliseconds settle{std::chrono::seconds(3)};
    std::chrono::milliseconds poll{std::chrono::milliseconds(250)};
    // The time since the wait began, and a pause: the steady clock's and a sleep
    // unless a test gives its own.
    std::function<std::chrono::milliseconds()> elapsed;
    std::function<void(std::chrono::milliseconds)> pause;
};

struct Readiness {
    bool up = false;
    std::string why;        // when not up: what the service said
    std::string invocation; // the start that was looked at last
};

// Polls probe until the kiosk is up, has ended, or the limit has passed.
Readiness wait_until_up(const std::function<ServiceState()>& probe, ReadinessWait wait);

// The service as systemctl show sees it now.
ServiceState probe_service();

// After a restart of the service that shows the kiosk deployed under root: waits
// for it to come up. When it does not, logs which kiosk failed and why to the
// journal, rolls back to the kiosk before it (if there is one) and restarts the
// service with restart, and says so. Either way writes the outcome under root for
// vgakiosk-tool status. 0: up, or no systemd to ask; 2: not up.
int confirm_kiosk_up(const std::string& root, const std::optional<std::string>& conf,
                     const std::function<int()>& restart, const Say& say);

} // namespace tool
