// What an operator asks of a kiosk machine nobody watches: the kiosk deployed, the
// service's state and how often it came back in the last day, the monitor, and the
// last error. Read from the deploy's root, systemd (systemctl show, the journal, run
// as child processes found on PATH), the kiosk's socket and /sys/class/drm.
#pragma once

#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "opening_hours/hours_file.h"

namespace tool {

struct MachineStatus {
    struct Kiosk {
        std::string directory; // what current names
        std::string title;     // empty when its build did not give one
        std::optional<std::time_t> deployed_at;
        std::string package; // "NAME VERSION" of the content package it came from, or empty
    };
    std::optional<Kiosk> kiosk; // none deployed

    // The last deploy that restarted the service, as it recorded it: which kiosk, and
    // whether it came up or why not and which was shown instead; none before the first.
    struct LastDeploy {
        std::string time; // as recorded, UTC
        std::string kiosk;
        bool up = true;
        std::string reason;
        std::string shown;
    };
    std::optional<LastDeploy> last_deploy;

    std::string state;     // ActiveState: active, activating, failed, inactive...
    std::string sub_state; // SubState: running, auto-restart, dead...
    std::string result;    // Result: success, watchdog, exit-code...
    std::optional<std::time_t> since;
    int restarts = 0; // NRestarts: since the service was last started by hand or reset

    // From the journal; none when it cannot be read (only root and the groups adm and
    // systemd-journal may read the system's journal).
    struct LastDay {
        int restarts = 0;
        int watchdog_kills = 0;
        std::optional<std::string> last_error;
        std::optional<std::time_t> last_error_at;
    };
    std::optional<LastDay> last_day;

    // The opening hours' state now, as the kiosk reads its hours: "open until ...",
    // "closed until ...", "open at all hours" and why.
    std::optional<std::string> opening_hours;

    struct Monitor {
        std::string connector; // "HDMI-A-1"
        std::string mode;      // "1920x1080@60"; as the kiosk shows it, or the
                               // monitor's first mode when the kiosk cannot say
        bool from_kiosk = false;
    };
    std::optional<Monitor> monitor;

    std::vector<std::string> notes; // what could not be read, and why
};

struct StatusSources {
    std::string deploy_root;
    std::string kiosk_socket;
    std::string drm_directory = "/sys/class/drm";
    std::string hours_file = opening_hours::HOURS_FILE;
};

// Throws ToolError when systemctl cannot be run at all.
MachineStatus read_machine_status(const StatusSources& sources);

// The first connected output under drm_directory (/sys/class/drm) with its first
// mode, the monitor's preferred one: what is known of the monitor when the kiosk
// cannot tell.
std::optional<MachineStatus::Monitor> connected_monitor(const std::string& drm_directory);

// The state of the opening hours read from hours_file at now, in the machine's local
// time, as the kiosk keeps them.
std::string opening_hours_state(const opening_hours::HoursFile& hours,
                                const std::string& hours_file, std::time_t now);

// The parts read from systemd's output, for their tests.
std::map<std::string, std::string> parse_show(const std::string& text);
MachineStatus::LastDay summarize_journal(const std::string& json_lines);

std::string status_text(const MachineStatus& status);
std::string status_json(const MachineStatus& status);

} // namespace tool
