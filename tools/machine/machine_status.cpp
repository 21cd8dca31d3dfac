/*
 * Collects what can be learned of a kiosk machine into one MachineStatus and renders that as
 * aligned text or as JSON. read_machine_status runs the readers in turn on the same struct. A
 * source that has nothing to say mostly leaves an optional empty or adds a line to notes, while a
 * failing "systemctl show" ends the reading with a ToolError. The parsers take their text,
 * directory or time as arguments and run no program, so made-up input can drive them. The two
 * renderers work from the finished struct alone.
 */
#include "machine/machine_status.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "authoring/build_cache.h"
#include "deploy/deploy_outcome.h"
#include "deploy/package_origin.h"
#include "machine/kiosk_socket.h"
#include "opening_hours/schedule.h"
#include "support/child_process.h"
#include "support/local_time.h"
#include "support/tool_error.h"

namespace tool {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

constexpr const char* UNIT = "vgakiosk.service";
// The limit for one child process, counted anew for each run.
constexpr auto SYSTEMD_TIME = std::chrono::seconds(60);

// systemd's catalogue: "Scheduled restart job", and a unit's failure with its result.
constexpr const char* RESTART_SCHEDULED = "5eb03494b6584870a536b337290809b3";
constexpr const char* WATCHDOG_RESULT = "watchdog";
// The kiosk's normal end, Esc or Ctrl-C: no error.
constexpr const char* USER_END = "Program terminated by user...";
// syslog's "warning": systemd's own reports of a failure are this or worse.
constexpr int WARNING = 4;

// ok needs both an end within the time limit and exit status 0. The two outputs are filled in
// either case, so a caller can quote error_output to say why a run failed.
struct Run {
    bool ok = false;
    std::string output;
    std::string error_output;
};

// systemd's programs from PATH (through env): the operator's own, as the shell finds them.
Run run_systemd_program(const std::vector<std::string>& arguments) {
    // env does the PATH search. A program it cannot find ends env with a non-zero status, so that
    // case arrives as ok == false like other failures.
    std::vector<std::string> argv = {"/usr/bin/env"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ChildProcess child(argv, "/");
    Run run;
    // The exit status is asked for only once finish has returned true.
    run.ok =
        child.finish(std::chrono::steady_clock::now() + SYSTEMD_TIME) && child.exit_status() == 0;
    run.output = child.output();
    run.error_output = child.error_output();
    return run;
}

// Text without a newline is returned whole, since substr with npos runs to the end; empty text
// stays empty.
std::string first_line(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// "@1700000000" gives 1700000000. An empty value, "@" alone or "n/a" gives nullopt, as does a
// number too large for stoll, which throws.
std::optional<std::time_t> unix_time(const std::string& value) {
    // systemctl show --timestamp=unix: "@SECONDS", empty when it never happened.
    if (value.size() < 2 || value[0] != '@') {
        return std::nullopt;
    }
    try {
        return static_cast<std::time_t>(std::stoll(value.substr(1)));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A string comes back as it is, and an array of byte values is joined: [72, 105] gives "Hi". Other
// kinds of value, null among them, give an empty string, which summarize_journal treats like an
// absent field.
std::string text_of(const json& field) {
    if (field.is_string()) {
        return field.get<std::string>();
    }
    // The journal gives a message that is not UTF-8 as its bytes.
    std::string bytes;
    if (field.is_array()) {
        for (const json& byte : field) {
            if (byte.is_number_unsigned()) {
                bytes += static_cast<char>(byte.get<unsigned>());
            }
        }
    }
    return bytes;
}

std::optional<MachineStatus::Kiosk> deployed_kiosk(const std::string& root) {
    const fs::path current = fs::path(root) / "current";
    std::error_code error;
    // Reading the link fails when current is missing or is not a symlink; both count as no kiosk
    // deployed.
    const fs::path target = fs::read_symlink(current, error);
    if (error) {
        return std::nullopt;
    }
    MachineStatus::Kiosk kiosk;
    // A relative target is resolved against root, so "kiosks/a" becomes root/kiosks/a.
    // lexically_normal works on the text alone and does not need the directory to exist.
    kiosk.directory = (target.is_absolute() ? target : fs::path(root) / target).lexically_normal();
    kiosk.title = BuildCache::load(kiosk.directory).title();
    // The symlink is made afresh by each deploy and rollback, and renamed over current.
    struct stat st {};
    // lstat gives the time of the link itself; stat would follow it and give the time of the
    // kiosk's directory.
    if (::lstat(current.c_str(), &st) == 0) {
        kiosk.deployed_at = st.st_mtime;
    }
    if (const std::optional<PackageOrigin> origin = deployed_origin(kiosk.directory)) {
        kiosk.package = describe(*origin);
    }
    return kiosk;
}

// A missing outcome file leaves last_deploy empty without a note. A file that is there but cannot
// be parsed adds a note, and the rest of the status is still read.
void read_last_deploy(MachineStatus& status, const std::string& root) {
    std::ifstream file(fs::path(root) / OUTCOME_FILE);
    if (!file) {
        return;
    }
    try {
        // value() covers a missing key with its default. A key of the wrong type, or a document
        // that is not an object, throws a json::exception, so last_deploy is set either from all
        // five fields or not at all.
        const json said = json::parse(file);
        status.last_deploy = MachineStatus::LastDeploy{
            said.value("time", ""), said.value("kiosk", ""), said.value("up", true),
            said.value("reason", ""), said.value("shown", "")};
    } catch (const json::exception& error) {
        status.notes.push_back(std::string(OUTCOME_FILE) + " cannot be read: " + error.what());
    }
}

// The one reader here that throws for a failed source: without the service's state there is no
// status to report.
void read_service(MachineStatus& status) {
    const Run show =
        run_systemd_program({"systemctl", "show", UNIT, "--timestamp=unix", "-p",
                             "ActiveState,SubState,Result,StateChangeTimestamp,NRestarts"});
    if (!show.ok) {
        throw ToolError("'systemctl show " + std::string(UNIT) +
                        "' failed: " + first_line(show.error_output));
    }
    std::map<std::string, std::string> values = parse_show(show.output);
    // operator[] yields an empty string for a property systemctl did not print. The state then
    // shows blank, unix_time returns nullopt and stoi throws, which sets restarts to 0.
    status.state = values["ActiveState"];
    status.sub_state = values["SubState"];
    status.result = values["Result"];
    status.since = unix_time(values["StateChangeTimestamp"]);
    try {
        status.restarts = std::stoi(values["NRestarts"]);
    } catch (const std::exception&) {
        status.restarts = 0;
    }
}

void read_journal(MachineStatus& status) {
    // summarize_journal sees only the fields asked for here, so one it newly needs must be added
    // to --output-fields. __REALTIME_TIMESTAMP is not listed because journalctl prints it in any
    // case.
    const Run journal = run_systemd_program(
        {"journalctl", "--unit", UNIT, "--since=-24h", "--output=json", "--no-pager",
         "--output-fields=MESSAGE,PRIORITY,MESSAGE_ID,UNIT_RESULT,_TRANSPORT"});
    // Unprivileged, journalctl shows only the user's own journal, and says so.
    const std::string& said = journal.error_output;
    // The exit status is not enough: journalctl can succeed with a partial view and tell of it
    // only on its error output.
    if (!journal.ok || said.find("not seeing messages") != std::string::npos ||
        said.find("insufficient permissions") != std::string::npos) {
        // last_day stays empty here, so the renderers say "not known" or null and not a misleading
        // zero restarts.
        status.notes.push_back(
            "the journal cannot be read here (" +
            (said.empty() ? std::string("journalctl failed") : first_line(said)) +
            "): restarts and errors of the last day are shown to root and "
            "the groups adm and systemd-journal");
        return;
    }
    status.last_day = summarize_journal(journal.output);
}

// The kiosk's own answer comes first, /sys/class/drm second. The fallback serves both a kiosk that
// cannot be asked, which also leaves a note, and an answer of fewer than two words, which does
// not.
void read_monitor(MachineStatus& status, const StatusSources& sources) {
    try {
        const std::string line = request_monitor(sources.kiosk_socket);
        // "none" is a full answer, so monitor stays empty and the fallback is not tried.
        if (line == "none") {
            status.notes.push_back("the kiosk waits for a display");
            return;
        }
        std::istringstream said(line);
        MachineStatus::Monitor monitor;
        monitor.from_kiosk = true;
        // "HDMI-A-1 1920x1080@60" splits at the space into connector and mode.
        if (said >> monitor.connector >> monitor.mode) {
            status.monitor = monitor;
            return;
        }
    } catch (const ToolError& error) {
        status.notes.push_back(std::string("the kiosk cannot tell its monitor: ") + error.what());
    }
    status.monitor = connected_monitor(sources.drm_directory);
}

// 1 gives "1 restart"; 0 and 2 give "0 restarts" and "2 restarts".
std::string plural(int count, const std::string& word) {
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

json time_or_null(const std::optional<std::time_t>& time) {
    return time ? json(static_cast<long long>(*time)) : json(nullptr);
}

} // namespace

std::optional<MachineStatus::Monitor> connected_monitor(const std::string& drm_directory) {
    std::error_code error;
    std::vector<fs::path> outputs;
    // With the error code passed in, a directory that cannot be opened gives an empty loop, and
    // the result is nullopt.
    for (const fs::directory_entry& e : fs::directory_iterator(drm_directory, error)) {
        outputs.push_back(e.path());
    }
    // directory_iterator promises no order; sorting makes the choice among several connected
    // outputs the same on each call.
    std::sort(outputs.begin(), outputs.end());
    for (const fs::path& output : outputs) {
        // card0-HDMI-A-1: a connector of card0.
        const std::string name = output.filename().string();
        const std::size_t dash = name.find('-');
        std::ifstream status_file(output / "status");
        std::string connected;
        // Entries without a dash, such as "card0" itself, are not connectors. The whole line is
        // compared because "disconnected" also contains "connected".
        if (dash == std::string::npos || !std::getline(status_file, connected) ||
            connected != "connected") {
            continue;
        }
        std::ifstream modes(output / "modes");
        std::string mode;
        // The file has one mode per line. If it is empty or cannot be read, mode stays empty and
        // the connector is still reported.
        std::getline(modes, mode);
        // In "card0-HDMI-A-1" the first dash is at index 5, so the connector is "HDMI-A-1"; its
        // later dashes are kept.
        return MachineStatus::Monitor{name.substr(dash + 1), mode, false};
    }
    return std::nullopt;
}

// Splits each line at its first "=", so a value may contain more of them: "A=b=c" gives A the
// value "b=c". Lines without one are skipped, and a repeated key keeps its last value.
std::map<std::string, std::string> parse_show(const std::string& text) {
    std::map<std::string, std::string> values;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (const std::size_t equals = line.find('='); equals != std::string::npos) {
            values[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return values;
}

// Goes through the entries in the order given, one JSON object per line. Each later error replaces
// the one before, so the input must run from oldest to newest, as journalctl prints it by default.
MachineStatus::LastDay summarize_journal(const std::string& json_lines) {
    MachineStatus::LastDay day;
    std::istringstream lines(json_lines);
    for (std::string line; std::getline(lines, line);) {
        // With exceptions turned off, a malformed line parses to a discarded value, which is not
        // an object and is skipped, so one bad line does not lose the day.
        const json entry = json::parse(line, nullptr, false);
        if (!entry.is_object()) {
            continue;
        }
        // The contains check must come first: operator[] on a const object has no defined result
        // for a missing key.
        const auto field = [&](const char* name) {
            return entry.contains(name) ? text_of(entry[name]) : std::string();
        };
        if (field("MESSAGE_ID") == RESTART_SCHEDULED) {
            ++day.restarts;
        }
        if (field("UNIT_RESULT") == WATCHDOG_RESULT) {
            ++day.watchdog_kills;
        }
        // The kiosk's own lines (its messages and its diagnostics) but its normal end,
        // and what systemd reports at warning or worse.
        const std::string message = field("MESSAGE");
        const std::string priority = field("PRIORITY");
        // Output the service writes to the journal through its standard streams has the transport
        // "stdout". Such lines count whatever their priority.
        const bool kiosk_line = field("_TRANSPORT") == "stdout" && message != USER_END;
        // Lower numbers are more severe: "3" and "4" pass, "6" does not. The digit check keeps
        // stoi from throwing on text that is no number.
        const bool systemd_warning = !priority.empty() &&
                                     std::isdigit(static_cast<unsigned char>(priority[0])) &&
                                     std::stoi(priority) <= WARNING;
        if (!message.empty() && (kiosk_line || systemd_warning)) {
            day.last_error = message;
            // Cleared first, so that a message whose own timestamp cannot be read does not keep
            // the time of the message before it.
            day.last_error_at.reset();
            try {
                // The journal counts microseconds: 1700000000123456 becomes 1700000000 seconds.
                day.last_error_at =
                    static_cast<std::time_t>(std::stoll(field("__REALTIME_TIMESTAMP")) / 1000000);
            } catch (const std::exception&) {
            }
        }
    }
    return day;
}

// The order of the checks matters: a faulty file is reported before a missing one, and the
// schedule is consulted only when there are hours and the clock can be believed. Each of the early
// cases means open.
std::string opening_hours_state(const opening_hours::HoursFile& hours,
                                const std::string& hours_file, std::time_t now) {
    if (!hours.error.empty()) {
        return "open at all hours, as " + hours_file + " is wrong: " + hours.error;
    }
    if (!hours.hours) {
        return "open at all hours (no " + hours_file + ")";
    }
    if (!opening_hours::clock_is_set(now)) {
        return "open: the clock is not set";
    }
    const opening_hours::Schedule schedule{hours.hours};
    const bool open = schedule.open_at(now);
    const std::optional<std::time_t> change = schedule.next_change_after(now);
    std::string state = open ? "open" : "closed (the monitor off)";
    // A schedule with no further change gives just the state, without "until".
    if (change) {
        std::tm tm{};
        localtime_r(&*change, &tm);
        char until[32];
        std::strftime(until, sizeof until, "%Y-%m-%d %H:%M", &tm);
        state += std::string(" until ") + until;
    }
    return state;
}

// Notes appear in the order of these calls: last deploy, journal, monitor. When read_service
// throws, what was read before it is lost with the struct.
MachineStatus read_machine_status(const StatusSources& sources) {
    MachineStatus status;
    status.kiosk = deployed_kiosk(sources.deploy_root);
    read_last_deploy(status, sources.deploy_root);
    read_service(status);
    read_journal(status);
    status.opening_hours = opening_hours_state(opening_hours::read_hours_file(sources.hours_file),
                                               sources.hours_file, std::time(nullptr));
    read_monitor(status, sources);
    return status;
}

std::string status_text(const MachineStatus& s) {
    std::string text;
    const auto line = [&](const std::string& label, const std::string& value) {
        char start[32];
        // Pads label and colon to 15 characters so that the values line up. The longest label,
        // "opening hours:", has 14 and so keeps one space.
        std::snprintf(start, sizeof start, "%-15s", (label + ":").c_str());
        text += start + value + "\n";
    };
    if (s.kiosk) {
        line("kiosk",
             s.kiosk->directory + (s.kiosk->title.empty() ? "" : " (\"" + s.kiosk->title + "\")") +
                 (s.kiosk->package.empty() ? "" : ", from " + s.kiosk->package) +
                 (s.kiosk->deployed_at ? ", deployed " + local_time(*s.kiosk->deployed_at) : ""));
    } else {
        line("kiosk", "none deployed");
    }
    if (s.last_deploy) {
        const MachineStatus::LastDeploy& d = *s.last_deploy;
        line("last deploy",
             d.time + ": " + d.kiosk +
                 (d.up ? " came up"
                       : " did not come up (" + d.reason + "); shown instead: " + d.shown));
    }
    // The result is mentioned only when it is neither empty nor "success". The restarts here are
    // systemd's own counter; those under "last day" are counted from the journal, so the two can
    // differ.
    line("service",
         s.state + " (" + s.sub_state + ")" + (s.since ? " since " + local_time(*s.since) : "") +
             (s.result.empty() || s.result == "success" ? "" : ", last result " + s.result) + "; " +
             plural(s.restarts, "restart") + " since it was started");
    if (s.last_day) {
        line("last day", plural(s.last_day->restarts, "restart") + ", " +
                             plural(s.last_day->watchdog_kills, "watchdog kill"));
    } else {
        line("last day", "not known");
    }
    line("opening hours", s.opening_hours.value_or("not known"));
    if (s.monitor) {
        line("monitor",
             s.monitor->connector + " " + s.monitor->mode +
                 (s.monitor->from_kiosk ? "" : " (its first mode: the kiosk did not say)"));
    } else {
        line("monitor", "none connected");
    }
    // No line at all is written when the journal could not be read, since "none in the last day"
    // would claim too much.
    if (s.last_day && s.last_day->last_error) {
        line("last error",
             (s.last_day->last_error_at ? local_time(*s.last_day->last_error_at) + ": "
                                        : std::string()) +
                 *s.last_day->last_error);
    } else if (s.last_day) {
        line("last error", "none in the last day");
    }
    for (const std::string& note : s.notes) {
        text += "note: " + note + "\n";
    }
    return text;
}

// Every key is written even when its value is unknown, as null, so a reader need not test for
// missing keys. Times are seconds since the epoch.
std::string status_json(const MachineStatus& s) {
    json out;
    out["kiosk"] =
        s.kiosk
            ? json{{"directory", s.kiosk->directory},
                   {"title", s.kiosk->title},
                   {"deployed_at", time_or_null(s.kiosk->deployed_at)},
                   {"package", s.kiosk->package.empty() ? json(nullptr) : json(s.kiosk->package)}}
            : json(nullptr);
    out["last_deploy"] = s.last_deploy ? json{{"time", s.last_deploy->time},
                                              {"kiosk", s.last_deploy->kiosk},
                                              {"up", s.last_deploy->up},
                                              {"reason", s.last_deploy->reason},
                                              {"shown", s.last_deploy->shown}}
                                       : json(nullptr);
    // A braced list whose elements are all pairs starting with a string becomes a JSON object. The
    // result is passed on as it is, "success" included, unlike in status_text.
    out["service"] = {{"state", s.state},
                      {"sub_state", s.sub_state},
                      {"result", s.result},
                      {"since", time_or_null(s.since)},
                      {"restarts", s.restarts}};
    out["last_day"] =
        s.last_day ? json{{"restarts", s.last_day->restarts},
                          {"watchdog_kills", s.last_day->watchdog_kills},
                          {"last_error",
                           s.last_day->last_error ? json(*s.last_day->last_error) : json(nullptr)},
                          {"last_error_at", time_or_null(s.last_day->last_error_at)}}
                   : json(nullptr);
    out["opening_hours"] = s.opening_hours ? json(*s.opening_hours) : json(nullptr);
    out["monitor"] = s.monitor ? json{{"connector", s.monitor->connector},
                                      {"mode", s.monitor->mode},
                                      {"from", s.monitor->from_kiosk ? "kiosk" : "sysfs"}}
                               : json(nullptr);
    // An empty list is written as [], not null.
    out["notes"] = s.notes;
    // Invalid UTF-8 from a kiosk's own lines is replaced, never a failure.
    return out.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

} // namespace tool
