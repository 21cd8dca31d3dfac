// The fleet command.
#include <chrono>
#include <cstdio>
#include <ctime>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "fleet/fleet_page.h"
#include "fleet/fleet_query.h"
#include "fleet/hosts_file.h"
#include "support/local_time.h"

namespace tool {

// The hosts are read, asked and reported in that order, each step needing the whole result of the
// one before. Unreachable machines do not stop the command: they are passed to the page with the
// others and only turn the exit status to 1. The status 2 of the help text is never returned here;
// it comes from main, which catches what these calls throw.
int run_fleet(const Args& args) {
    CommandLine line(
        "fleet", "Asks each kiosk machine of HOSTS_FILE (one ssh destination a line: host,\n"
                 "user@host or a Host of ~/.ssh/config; '#' begins a comment) over ssh for\n"
                 "'vgakiosk-tool status --json' and 'vgakiosk-tool screenshot', and writes one\n"
                 "page of them all, OUT_DIR/index.html, with a PNG of each screen beside it. The\n"
                 "operator's own OpenSSH is used, with its keys and configuration, in batch mode\n"
                 "(no password is asked). The machines are asked side by side, each within\n"
                 "--timeout seconds; one that does not answer in time, or that ssh cannot\n"
                 "reach, is shown as unreachable, with the reason, and holds up no other.\n\n"
                 "Exit status 0: every machine answered; 1: some did not; 2: failed.");
    std::string hosts_file, out_dir;
    std::size_t timeout = 20;
    line.add_option("--timeout", timeout, "seconds for each machine (20)").range(1, 3600);
    line.add_option("HOSTS_FILE", hosts_file, "the machines, one a line").required();
    line.add_option("OUT_DIR", out_dir, "where the page goes").required();
    if (!line.parse(args)) {
        return 0;
    }
    const std::vector<std::string> hosts = read_hosts_file(hosts_file);
    FleetQuery query;
    query.ssh = find_program("ssh");
    query.limit = std::chrono::seconds(timeout);
    const std::vector<HostAnswer> answers = ask_hosts(hosts, query);
    // Taken after ask_hosts has returned, so the page's time is that of the finished round and not
    // of its start.
    const std::string when = local_time(std::time(nullptr));
    int status = 0;
    for (const HostAnswer& answer : answers) {
        // A machine that answered may still carry a problem: it is printed after "; " and leaves
        // the exit status alone. Only an unanswered one sets status to 1, and no later answer sets
        // it back.
        if (answer.answered) {
            std::printf("%s: answered in %.1f s%s%s\n", answer.host.c_str(), answer.seconds,
                        answer.problem.empty() ? "" : "; ", answer.problem.c_str());
        } else {
            std::printf("%s: unreachable: %s\n", answer.host.c_str(), answer.problem.c_str());
            status = 1;
        }
    }
    std::printf("wrote %s\n", write_fleet_page(answers, out_dir, when).c_str());
    return status;
}

} // namespace tool
