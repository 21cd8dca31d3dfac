/*
 * Runs the kiosk as a child process with a small script that waits and then takes a snapshot, and
 * returns its output, status and screen. Script and snapshot live in a temporary directory that
 * exists only during the call. The child writes both its output streams into one pipe, which the
 * parent drains until it closes or the time limit passes; only then is the child reaped and the
 * snapshot read.
 */
#include "kiosk_run.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "atomic_file.h"
#include "image_io.h"
#include "tool_error.h"

namespace tool {

namespace {

// Far more than the headless kiosk needs: its clock is virtual.
constexpr int TIME_LIMIT_MS = 60000;

// Owns a fresh directory and removes it with its contents on leaving scope, also when an exception
// is thrown. It cannot be copied, since two owners would remove the same directory.
class TempDirectory {
  public:
    TempDirectory() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vgakiosk-preview-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so pattern holds the real name afterwards.
        if (mkdtemp(pattern.data()) == nullptr) {
            throw ToolError("cannot make a temporary directory: " +
                            std::string(std::strerror(errno)));
        }
        path_ = pattern;
    }
    ~TempDirectory() {
        // The error_code form keeps remove_all from reporting a failure by an exception, which
        // must not leave a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

} // namespace

KioskRun run_kiosk_snapshot(const std::string& kiosk, const std::string& directory,
                            const std::string& map, const std::string& catalogue, double seconds) {
    if (access(kiosk.c_str(), X_OK) != 0) {
        throw ToolError(kiosk + ": the kiosk program is not there (give --kiosk PATH)");
    }
    const TempDirectory temp;
    const std::string script = temp.file("preview.script");
    const std::string snapshot = temp.file("browser.png");
    write_file_atomically(script,
                          "wait " + std::to_string(seconds) + "\nsnapshot " + snapshot + "\n");

    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) {
        throw ToolError("cannot run " + kiosk + ": " + std::strerror(errno));
    }
    const pid_t child = fork();
    if (child < 0) {
        throw ToolError("cannot run " + kiosk + ": " + std::strerror(errno));
    }
    if (child == 0) {
        // Both streams share the pipe, so messages from here to execv also reach the parent as the
        // kiosk's output.
        dup2(pipe_ends[1], STDOUT_FILENO);
        dup2(pipe_ends[1], STDERR_FILENO);
        close(pipe_ends[0]);
        close(pipe_ends[1]);
        if (chdir(directory.c_str()) != 0) {
            std::fprintf(stderr, "cannot enter %s: %s", directory.c_str(), std::strerror(errno));
            // _exit skips the exit handlers and the flushing of stdio buffers copied from the
            // parent, whose text could otherwise appear twice.
            _exit(127);
        }
        const char* argv[] = {kiosk.c_str(), "--headless",      "--input", script.c_str(),
                              map.c_str(),   catalogue.c_str(), "1",       nullptr};
        execv(kiosk.c_str(), const_cast<char* const*>(argv));
        std::fprintf(stderr, "cannot run %s: %s", kiosk.c_str(), std::strerror(errno));
        _exit(127);
    }
    // The parent's copy of the write end must go, or read would never see the end of the output.
    close(pipe_ends[1]);

    KioskRun run;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(TIME_LIMIT_MS);
    bool timed_out = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd wait_for{pipe_ends[0], POLLIN, 0};
        // The remaining time is tested first because poll takes a negative timeout as no limit.
        if (left.count() <= 0 || poll(&wait_for, 1, static_cast<int>(left.count())) == 0) {
            timed_out = true;
            kill(child, SIGKILL);
            break;
        }
        char buffer[4096];
        const ssize_t n = read(pipe_ends[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        run.output.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipe_ends[0]);
    int status = 0;
    // The child is reaped after a timeout too, before the exception, so that no zombie process
    // stays behind.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (timed_out) {
        throw ToolError(kiosk + " did not finish within " + std::to_string(TIME_LIMIT_MS / 1000) +
                        " seconds");
    }
    // An end by signal is reported as shells do: signal 11 becomes status 139.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (std::filesystem::exists(snapshot)) {
        run.screen = read_image(snapshot);
        run.snapshot = true;
    }
    return run;
}

} // namespace tool
