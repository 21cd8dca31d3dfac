// The commands an operator runs on the kiosk machine to see how it is doing:
// screenshot and status.
#include <cstdio>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/output_guard.h"
#include "deploy/deploy.h"
#include "image/image_io.h"
#include "machine/kiosk_socket.h"
#include "machine/machine_status.h"

namespace tool {

// Checks the output path, fetches the screen, then writes it, in that order. Errors leave as
// exceptions for main to report with status 2; the command itself returns only 0.
int run_screenshot(const Args& args) {
    CommandLine line(
        "screenshot",
        "Run on the kiosk machine, as root or as a member of group vgakiosk: writes a PNG\n"
        "of what the monitor shows now, taken from the running kiosk through its socket\n"
        "(" +
            default_kiosk_socket() +
            "). The picture is the screen at the mode's own\n"
            "resolution (640x480 for the browser, 640x400 or 320x200 for a picture), one\n"
            "pixel a dot, without the black bars around it on the monitor, with the mouse\n"
            "pointer where the monitor shows one: what 'vgakiosk --headless' writes as a\n"
            "snapshot of the same moment. Over ssh: ssh kiosk vgakiosk-tool screenshot\n"
            "/tmp/s.png. A file at OUTPUT.png that is not a PNG is replaced only with --force.");
    std::string socket = default_kiosk_socket();
    std::string output;
    bool force = false;
    line.add_option("--socket", socket, "the kiosk's socket").type_name("PATH");
    line.add_flag("--force", force, "replace an OUTPUT.png that is not a PNG");
    line.add_option("OUTPUT.png", output, "the PNG to write").required();
    if (!line.parse(args)) {
        return 0;
    }
    // Asked before the socket is used, so that a refused path costs the kiosk no request. A path
    // where nothing exists passes, and --force skips the look at the old file altogether.
    if (!force) {
        refuse_overwriting(output, "a PNG", is_png);
    }
    // The whole picture is in memory before OUTPUT.png is touched: a request that throws leaves an
    // earlier PNG as it was.
    const RgbImage screen = request_screen(socket);
    write_png(output, screen);
    std::printf("%s: %dx%d, the screen shown now\n", output.c_str(), screen.width, screen.height);
    return 0;
}

// Collects everything into one MachineStatus first, so the text and the JSON are two renderings of
// the same reading, and the exit status is judged from it too.
int run_status(const Args& args) {
    CommandLine line(
        "status", "Run on the kiosk machine: the kiosk deployed (its directory, title and when it\n"
                  "was deployed), the service's state and since when, how often it was restarted\n"
                  "and how often its watchdog killed a kiosk that hung in the last day, the\n"
                  "opening hours' state, the monitor (its connector and mode) and the last error\n"
                  "line of the journal in the last day. Root, or a member of group vgakiosk for\n"
                  "the monitor (and of adm or systemd-journal for the journal's counts). --json\n"
                  "writes the same as one JSON object, for scripts. Exit status 0 while the\n"
                  "service is active, 1 when it is not.");
    // The defaults must be in place before the options are added: each option writes into its
    // field only when given, and the help texts below are built from these values. hours_file is
    // not set here because StatusSources brings its own default.
    StatusSources sources;
    sources.deploy_root = DEFAULT_DEPLOY_ROOT;
    sources.kiosk_socket = default_kiosk_socket();
    bool as_json = false;
    line.add_flag("--json", as_json, "one JSON object");
    line.add_option("--root", sources.deploy_root,
                    "where the kiosks are kept (" + std::string(DEFAULT_DEPLOY_ROOT) + ")")
        .type_name("DIR");
    line.add_option("--socket", sources.kiosk_socket, "the kiosk's socket").type_name("PATH");
    line.add_option("--hours", sources.hours_file, "the opening hours (" + sources.hours_file + ")")
        .type_name("FILE");
    if (!line.parse(args)) {
        return 0;
    }
    const MachineStatus status = read_machine_status(sources);
    // The string made by the chosen function lives until the end of this statement, so its c_str()
    // stays valid for the whole of fputs.
    std::fputs((as_json ? status_json(status) : status_text(status)).c_str(), stdout);
    // Only the exact word "active" gives 0; a service that is "activating" or "failed" gives 1. A
    // script can tell that from 2, which main returns when the status could not be read.
    return status.state == "active" ? 0 : 1;
}

} // namespace tool
