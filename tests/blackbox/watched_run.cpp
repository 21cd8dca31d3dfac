#include "blackbox/watched_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace blackbox {

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// The line "Field:\tvalue..." of /proc/PID/status without its name, or nullopt.
std::optional<std::string> status_line(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, field.size() + 1, field + ":") == 0) {
            return line.substr(field.size() + 1);
        }
    }
    return std::nullopt;
}

} // namespace

WatchedRun::WatchedRun(const KioskDir& dir, const std::string& script,
                       const std::vector<std::string>& arguments) {
    dir.write_text("input.script", script);
    std::vector<std::string> all = {VGAKIOSK_BINARY, "--headless", "--input", "input.script"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        fail("pipe2");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addchdir_np(&actions, dir.path().c_str());
    // Whatever the test runner does with Ctrl-C, the child starts with the default.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    const int spawned =
        posix_spawn(&pid_, VGAKIOSK_BINARY, &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    out_fd_ = out[0];
    err_fd_ = err[0];
    if (spawned != 0) {
        errno = spawned;
        fail("posix_spawn");
    }
    fcntl(out_fd_, F_SETFL, O_NONBLOCK);
    fcntl(err_fd_, F_SETFL, O_NONBLOCK);
}

WatchedRun::~WatchedRun() {
    if (!reaped_ && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    ::close(out_fd_);
    ::close(err_fd_);
}

void WatchedRun::pump() {
    char buffer[65536];
    for (auto [fd, text] : {std::pair{out_fd_, &result_.out}, std::pair{err_fd_, &result_.err}}) {
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            text->append(buffer, static_cast<std::size_t>(got));
        }
    }
}

bool WatchedRun::running() {
    pump();
    if (reaped_) {
        return false;
    }
    const pid_t done = ::waitpid(pid_, &wait_status_, WNOHANG);
    if (done < 0 && errno != EINTR) {
        fail("waitpid");
    }
    if (done == pid_) {
        reaped_ = true;
        pump();
        return false;
    }
    return true;
}

std::optional<long> WatchedRun::status_kb(const std::string& field) const {
    if (reaped_) {
        return std::nullopt; // the number may belong to another process by now
    }
    const std::optional<std::string> value = status_line(pid_, field);
    if (!value) {
        return std::nullopt;
    }
    return std::stol(*value);
}

bool WatchedRun::catches_sigint() const {
    if (reaped_) {
        return false;
    }
    const std::optional<std::string> mask = status_line(pid_, "SigCgt");
    return mask && (std::stoull(*mask, nullptr, 16) & (1ull << (SIGINT - 1))) != 0;
}

bool WatchedRun::wait_until_catching_sigint(std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    while (running()) {
        if (catches_sigint()) {
            return true;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

void WatchedRun::send(int signal) const {
    if (!reaped_) {
        ::kill(pid_, signal);
    }
}

RunResult WatchedRun::finish(std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    while (running()) {
        if (Clock::now() >= deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &wait_status_, 0);
            reaped_ = true;
            result_.timed_out = true;
            pump();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (WIFEXITED(wait_status_)) {
        result_.exit_status = WEXITSTATUS(wait_status_);
    } else if (WIFSIGNALED(wait_status_)) {
        result_.signal = WTERMSIG(wait_status_);
    }
    return result_;
}

} // namespace blackbox
