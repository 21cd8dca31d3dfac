// The deploy command.
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "cli/command_line.h"
#include "cli/kiosk_arguments.h"
#include "cli/commands.h"
#include "deploy/debian_names.h"
#include "deploy/deploy.h"
#include "deploy/kiosk_readiness.h"
#include "deploy/package_deploy.h"
#include "opening_hours/hours_file.h"
#include "support/child_process.h"
#include "support/tool_error.h"

namespace tool {

namespace fs = std::filesystem;

namespace {

// The service shows the new kiosk at once, also when the kiosk before it had
// failed so often that systemd stopped the unit at its start limit, which a
// restart alone does not lift. A failure is reported; the kiosk stays deployed and
// the service shows it at its next start. systemctl by its path: children are
// started without a search of PATH.
int restart_service() {
    // The two calls below may take up to three minutes together; what deploy has said so far is
    // written out before the wait.
    std::fflush(stdout);
    ChildProcess reset({"/usr/bin/systemctl", "reset-failed", "vgakiosk"}, ".", true);
    // The result is not looked at: whether or not there was a failed state to clear, the restart
    // is tried and it alone decides.
    reset.finish(std::chrono::steady_clock::now() + std::chrono::minutes(1));
    ChildProcess systemctl({"/usr/bin/systemctl", "restart", "vgakiosk"}, ".", true);
    const bool ended = systemctl.finish(std::chrono::steady_clock::now() + std::chrono::minutes(2));
    // Both are needed: a systemctl still running after two minutes counts as failed, and its exit
    // status is asked for only when it has ended.
    if (ended && systemctl.exit_status() == 0) {
        std::printf("restarted vgakiosk.service\n");
        return 0;
    }
    std::fprintf(stderr,
                 "vgakiosk-tool deploy: 'systemctl restart vgakiosk' failed%s%s; the kiosk is "
                 "deployed and shown at the service's next start\n",
                 systemctl.output().empty() ? "" : ": ", systemctl.output().c_str());
    // 1 and not 2: the kiosk has been switched already, so this is a deployment with a warning. It
    // is also the value run_deploy merges into its own status.
    return 1;
}

// The opening hours beside kiosk.conf, which the kiosk reads at its start: a wrong
// line is told now, while the operator is at the machine. 1 when it is wrong.
int check_opening_hours(const std::string& conf) {
    // The file is looked for in kiosk.conf's own directory: with /etc/vgakiosk/kiosk.conf it is
    // /etc/vgakiosk/opening-hours.conf, and with --conf it moves along.
    const opening_hours::HoursFile hours = opening_hours::read_hours_file(
        (fs::path(conf).parent_path() / opening_hours::HOURS_FILE_NAME).string());
    if (hours.error.empty()) {
        return 0;
    }
    std::fprintf(stderr,
                 "vgakiosk-tool deploy: %s; the kiosk is open at all hours until it is mended\n",
                 hours.error.c_str());
    return 1;
}

} // namespace

int run_deploy(const Args& args) {
    CommandLine line(
        "deploy",
        "Run as root on the kiosk machine: makes a kiosk the one vgakiosk.service shows.\n"
        "KIOSK_DIR is a built kiosk, given with its command line (MAP CATALOGUE ADAPTER),\n"
        "or a source folder with kiosk.toml, built on the way (its map and catalogue,\n"
        "ADAPTER 1 unless given). A kiosk that check finds errors in is refused, with\n"
        "check's findings, and nothing is changed. Else the kiosk is copied into a new\n"
        "directory ROOT/kiosk-YYYYMMDD-HHMMSS, readable by all, with its command line\n"
        "in kiosk.env in it (KIOSK_MAP, KIOSK_CATALOGUE, KIOSK_ADAPTER); every file and\n"
        "directory is synced to disk; then the symlink ROOT/current is switched to it\n"
        "in one rename (and ROOT synced). That rename is the one commit point: the\n"
        "service runs in ROOT/current with ROOT/current/kiosk.env, so the kiosk and its\n"
        "command line change together, and a power cut at any moment leaves the old\n"
        "kiosk or the new one, whole. Then /etc/vgakiosk/kiosk.conf is rewritten to\n"
        "say the same (KIOSK_DIR=ROOT/current and the three values), and the service\n"
        "restarted. The kiosk replaced becomes ROOT/previous in the same switch, for\n"
        "--rollback; older ones are removed, each named. Before the copy, deploy says\n"
        "the room the kiosk takes and what it frees; a kiosk that fits only without\n"
        "the previous one removes that first, one that does not fit is refused. The\n"
        "kiosk is checked and copied through the directory opened, never a path\n"
        "walked again; links are followed only inside it. The map and catalogue are\n"
        "UTF-8 names without quotes or control characters, as systemd takes them, and\n"
        "no file at the kiosk's top is kiosk.env in any case. The opening hours\n"
        "beside kiosk.conf (opening-hours.conf) are read as the kiosk reads them, and\n"
        "a wrong line named. Then deploy waits for the kiosk to come up (the service\n"
        "active and running for 3 s, within 90 s); one that does not is rolled back at\n"
        "once, the service restarted with the kiosk before it, and the journal says\n"
        "which kiosk failed and why. ROOT/last-deploy.json holds the outcome. Exit\n"
        "status 0: deployed; 1: deployed, with warnings, wrong opening hours or a\n"
        "failed restart; 2: refused, failed, or rolled back.\n\n"
        "--package NAME=VERSION is given by a content package's scripts (vgakiosk-tool\n"
        "package): the kiosk is marked with the package it came from, and is not\n"
        "deployed again when it is already shown; with --rollback, the kiosk before\n"
        "is brought back only when NAME's kiosk is the one shown.\n\n"
        "Tests and image builds give --root: then kiosk.conf is written only with\n"
        "--conf, and the service is not restarted.");
    DeployRequest request;
    std::string conf;
    std::string package;
    bool rollback = false, no_restart = false;
    line.add_option("--root", request.root,
                    "where the kiosks are kept (" + std::string(DEFAULT_DEPLOY_ROOT) + ")")
        .type_name("DIR");
    line.add_option("--conf", conf,
                    "the service's configuration to write (" + std::string(DEFAULT_KIOSK_CONF) +
                        " unless --root is given)")
        .type_name("FILE");
    line.add_flag("--no-restart", no_restart, "leave the service as it is");
    line.add_flag("--rollback", rollback, "switch back to the previous kiosk (no KIOSK_DIR then)");
    line.add_option("--package", package, "the content package the kiosk comes from")
        .type_name("NAME=VERSION");
    // None of the four arguments is marked required, because --rollback goes without them;
    // KIOSK_DIR's absence is dealt with further down.
    line.add_option("KIOSK_DIR", request.kiosk, "a built kiosk, or a source folder");
    line.add_option("MAP", request.map, "the kiosk's first argument");
    line.add_option("CATALOGUE", request.catalogue, "its second");
    line.add_option("ADAPTER", request.adapter, "its third: 0 plain VGA, 1 Paradise, 2 ATI");
    if (!line.parse(args)) {
        return 0;
    }
    // Asks whether the option was typed, not what it says: --root with the default directory still
    // counts as a test or image build, without a restart.
    const bool default_root = !line.given("--root");
    // Three cases: --conf names the file; without it the live root gets the system's own file;
    // with --root alone request.conf stays unset, and the steps that need a configuration file are
    // left out.
    if (line.given("--conf")) {
        request.conf = conf;
    } else if (default_root) {
        request.conf = DEFAULT_KIOSK_CONF;
    }
    const auto say = [](const std::string& text) { std::printf("%s\n", text.c_str()); };
    // The worst outcome wins: each later step is merged with std::max, so a warning of 1 is not
    // lost when the next step returns 0.
    int status = 0;
    if (rollback) {
        // Looking at KIOSK_DIR is enough, as arguments are filled in the order declared: MAP,
        // CATALOGUE and ADAPTER cannot be there without it.
        if (!request.kiosk.empty()) {
            throw UsageError("--rollback takes no KIOSK_DIR");
        }
        // With --rollback the value is the package's name alone, checked as such; the NAME=VERSION
        // form is parsed only when deploying.
        if (line.given("--package")) {
            check_package_name(package);
            // False means that another kiosk than this package's is shown. That is no failure for
            // the package's scripts, so the status is 0, and the service is not restarted.
            if (!roll_back_package(request.root, request.conf, package, say)) {
                return 0;
            }
        } else {
            status = roll_back(request.root, request.conf, say);
        }
    } else {
        if (request.kiosk.empty()) {
            throw UsageError("KIOSK_DIR is needed (or --rollback)");
        }
        // Comes before deploy_kiosk, which takes the kiosk and its command line together in one
        // request.
        settle_kiosk_arguments(request.kiosk, request.map, request.catalogue, request.adapter);
        if (line.given("--package")) {
            request.package = parse_origin(package);
            // Deploying the package that is already shown ends here, before a copy is made or the
            // service disturbed, so its scripts can run again without interrupting the kiosk.
            if (shown_package(request.root) == request.package) {
                say(describe(*request.package) +
                    " is already the kiosk shown; nothing was changed");
                return 0;
            }
        }
        status = deploy_kiosk(request, say);
        // Refused or failed: the service is not restarted and the opening hours are not read. A
        // status of 1 goes on, since that kiosk is deployed.
        if (status == 2) {
            return 2;
        }
    }
    // Also done after a rollback, as the hours belong to the machine and not to the kiosk that was
    // switched.
    if (request.conf) {
        status = std::max(status, check_opening_hours(*request.conf));
    }
    // A kiosk under another root is not the one the service runs, so restarting would only
    // interrupt the screen.
    if (default_root && !no_restart) {
        status = std::max(status, restart_service());
        if (!rollback) {
            // Must follow the restart, as it waits for the service to come up with the new kiosk.
            // restart_service is handed over for the case that the kiosk before is brought back
            // and has to be started. With a warning of 1 so far, a kiosk that comes up leaves 1
            // and one that is rolled back makes it 2. After --rollback this step is left out.
            status = std::max(status,
                              confirm_kiosk_up(request.root, request.conf, restart_service, say));
        }
    }
    return status;
}

} // namespace tool
