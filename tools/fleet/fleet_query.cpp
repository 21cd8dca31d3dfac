/*
 * Runs one ssh child for each host and polls them all from a single thread. ask_hosts starts
 * children until side_by_side are running, hands each finished one to take_answer, and drops those
 * over the limit, which frees their slots for the next hosts. The remote command sends status and
 * picture down one stream, and take_answer splits it at SCREEN_MARK. Failures of a host end up in
 * its problem text, so the other answers are still returned.
 */
#include "fleet/fleet_query.h"

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <thread>

#include "support/child_process.h"
#include "support/tool_error.h"

namespace tool {

namespace {

using Clock = std::chrono::steady_clock;

// The printed line must match SCREEN_MARK exactly, as take_answer searches for it. The semicolon
// after the status lets the picture be tried even when the status fails, and the screenshot's own
// messages are discarded so that only PNG bytes follow the mark.
std::string remote_command() {
    return std::string("vgakiosk-tool status --json; printf '") +
           "\\n@@vgakiosk-screenshot@@\\n'; d=$(mktemp -d) && "
           "vgakiosk-tool screenshot \"$d/screen.png\" >/dev/null 2>&1 && cat \"$d/screen.png\"; "
           "rm -rf \"$d\"";
}

struct Asking {
    // Children finish in any order; the index leads back to the host's place in answers.
    std::size_t index;
    std::unique_ptr<ChildProcess> ssh;
    Clock::time_point started;
};

// The last line of what ssh or the machine said, as the reason it did not answer.
std::string last_line(const std::string& text) {
    std::string trimmed = text;
    // Line ends are stripped first, or text ending in a newline would give an empty last line:
    // "a\nb\r\n" gives "b".
    while (!trimmed.empty() && (trimmed.back() == '\n' || trimmed.back() == '\r')) {
        trimmed.pop_back();
    }
    const std::size_t end = trimmed.rfind('\n');
    return end == std::string::npos ? trimmed : trimmed.substr(end + 1);
}

void take_answer(HostAnswer& answer, const ChildProcess& ssh) {
    const std::string& out = ssh.output();
    const std::size_t mark = out.find(SCREEN_MARK);
    const std::string status = out.substr(0, mark);
    // ssh exits with 255 for an error of its own. The other two tests catch a remote command that
    // was cut short or printed no JSON object.
    if (ssh.exit_status() == 255 || mark == std::string::npos ||
        status.find('{') == std::string::npos) {
        const std::string said = last_line(ssh.error_output());
        answer.problem = said.empty() ? "no status came back" : said;
        return;
    }
    answer.answered = true;
    answer.status = status;
    answer.screen = out.substr(mark + std::string(SCREEN_MARK).size());
    // The bytes are kept only if they begin as a PNG does. A missing picture leaves answered true,
    // so problem can be set on a machine that did answer.
    if (!answer.screen.starts_with("\x89PNG")) {
        answer.screen.clear();
        answer.problem = "no screenshot came back";
    }
}

} // namespace

std::string find_program(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream directories(path ? path : "/usr/bin:/bin");
    for (std::string directory; std::getline(directories, directory, ':');) {
        // An empty part of PATH means the current directory.
        const std::string candidate = (directory.empty() ? "." : directory) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    throw ToolError("no " + name + " in PATH (the operator's OpenSSH client: openssh-client)");
}

std::vector<HostAnswer> ask_hosts(const std::vector<std::string>& hosts, const FleetQuery& query) {
    std::vector<HostAnswer> answers(hosts.size());
    // Half the limit, in whole seconds, leaves time for the commands after connecting: 20000 ms
    // gives 10, and 1500 ms gives 0, raised to 1.
    const long connect = std::max<long>(1, query.limit.count() / 2000);
    std::vector<Asking> asking;
    std::size_t next = 0;
    while (next < hosts.size() || !asking.empty()) {
        // side_by_side must be at least 1, or no child would start and the outer loop would not
        // end.
        while (next < hosts.size() && asking.size() < query.side_by_side) {
            answers[next].host = hosts[next];
            asking.push_back(
                {next,
                 std::make_unique<ChildProcess>(
                     std::vector<std::string>{query.ssh, "-o", "BatchMode=yes", "-o",
                                              "ConnectTimeout=" + std::to_string(connect), "-T",
                                              "--", hosts[next], remote_command()},
                     "/"),
                 Clock::now()});
            ++next;
        }
        for (auto it = asking.begin(); it != asking.end();) {
            HostAnswer& answer = answers[it->index];
            const bool running = it->ssh->running();
            const auto took = Clock::now() - it->started;
            answer.seconds = std::chrono::duration<double>(took).count();
            // Being finished is tested before the limit, so an answer that is complete at this
            // poll is taken even if it ran over.
            if (!running) {
                take_answer(answer, *it->ssh);
            } else if (took > query.limit) {
                answer.problem =
                    "no answer within " + std::to_string(query.limit.count() / 1000) + " s";
            } else {
                ++it;
                continue;
            }
            it = asking.erase(it); // a child still running is killed with it
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return answers;
}

} // namespace tool
