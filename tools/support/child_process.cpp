/*
 * Starts a program with posix_spawn and gathers what it prints through non-blocking pipes.
 * running() drains the pipes and tries to reap without waiting; finish() repeats it, with a poll
 * in between, until the child ends or the deadline passes. The output is read only in these calls,
 * so a child that fills a pipe waits until one of them is made. Once reaped_ is set, no signal or
 * wait uses pid_ again.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "support/tool_error.h"

extern char** environ;

namespace tool {

namespace {

// The read end that the parent keeps, non-blocking; the write end for the child.
struct Pipe {
    int read_end = -1;
    int write_end = -1;
};

Pipe open_pipe(const std::string& program) {
    int ends[2];
    // O_CLOEXEC keeps these descriptors out of the started program; the copies that dup2 makes on
    // 1 and 2 do not carry the flag.
    if (pipe2(ends, O_CLOEXEC) != 0) {
        throw ToolError("cannot run " + program + ": " + std::strerror(errno));
    }
    // The flag is set on the read end alone, so the child's own writes block as an ordinary
    // program expects.
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    return Pipe{ends[0], ends[1]};
}

void close_if_open(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// Appends what fd holds now; closes it at end of file.
void read_available(int& fd, std::string& text) {
    char buffer[65536];
    while (fd >= 0) {
        // EAGAIN means empty for now and leaves fd open; end of file or another error closes it.
        // EINTR matches no branch and reads again.
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
            close_if_open(fd);
        } else if (errno == EAGAIN) {
            return;
        }
    }
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::string& directory,
                           bool merge_error_into_output) {
    const std::string& program = argv.at(0);
    // posix_spawn takes pointers to non-const characters, so they point into copies, which must
    // live until the call returns.
    std::vector<std::string> copies = argv;
    std::vector<char*> arguments;
    for (std::string& argument : copies) {
        arguments.push_back(argument.data());
    }
    arguments.push_back(nullptr);

    Pipe out = open_pipe(program);
    // With merged output both ends stay -1, which the later closes, reads and poll pass over.
    Pipe err = merge_error_into_output ? Pipe{} : open_pipe(program);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.write_end, 1);
    posix_spawn_file_actions_adddup2(&actions,
                                     merge_error_into_output ? out.write_end : err.write_end, 2);
    // The directory changes before the program is executed, so a relative argv[0] is looked up
    // from directory, not from the parent's. PATH is not searched.
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    // An ignored signal stays ignored in a started program, so a parent that ignores SIGINT would
    // otherwise pass that on.
    sigaddset(&defaults, SIGINT);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    const int spawned =
        posix_spawn(&pid_, program.c_str(), &actions, &attributes, arguments.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must let go of its write ends: while it held one, the read end would never come
    // to end of file.
    close_if_open(out.write_end);
    close_if_open(err.write_end);
    output_fd_ = out.read_end;
    error_fd_ = err.read_end;
    // posix_spawn returns the error number itself. A constructor that throws gets no destructor
    // call, so the pipes are closed here.
    if (spawned != 0) {
        close_if_open(output_fd_);
        close_if_open(error_fd_);
        pid_ = -1;
        throw ToolError("cannot run " + program + " in " + directory + ": " +
                        std::strerror(spawned));
    }
}

ChildProcess::~ChildProcess() {
    if (!reaped_ && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    close_if_open(output_fd_);
    close_if_open(error_fd_);
}

void ChildProcess::read_pipes() {
    read_available(output_fd_, output_);
    read_available(error_fd_, error_output_);
}

void ChildProcess::reap(int options) {
    for (;;) {
        const pid_t done = ::waitpid(pid_, &wait_status_, options);
        if (done == pid_) {
            reaped_ = true;
            read_pipes(); // what it wrote last
            return;
        }
        // 0 comes only with WNOHANG and means the child still runs; an interrupted wait is tried
        // again.
        if (done == 0 || errno != EINTR) {
            return;
        }
    }
}

bool ChildProcess::running() {
    read_pipes();
    if (!reaped_) {
        reap(WNOHANG);
    }
    return !reaped_;
}

bool ChildProcess::finish(std::chrono::steady_clock::time_point deadline) {
    using Clock = std::chrono::steady_clock;
    while (running()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // The cast drops fractions, so less than a whole millisecond left counts as the deadline
        // reached.
        if (left.count() <= 0) {
            ::kill(pid_, SIGKILL);
            reap(0);
            return false;
        }
        // Wake for output as it comes; look for the end every millisecond once the
        // pipes have closed.
        pollfd fds[2] = {{output_fd_, POLLIN, 0}, {error_fd_, POLLIN, 0}};
        // The wait is at most 10 ms, so an end without output is soon seen: with 250 ms left it
        // waits up to 10, with 4 left up to 4.
        const bool open = output_fd_ >= 0 || error_fd_ >= 0;
        ::poll(fds, 2, open ? static_cast<int>(std::min<long long>(left.count(), 10)) : 1);
    }
    return true;
}

void ChildProcess::send(int signal) const {
    if (!reaped_ && pid_ > 0) {
        ::kill(pid_, signal);
    }
}

int ChildProcess::exit_status() const {
    // Also -1 while the child has not been reaped, so -1 alone does not prove that a signal ended
    // it.
    return reaped_ && WIFEXITED(wait_status_) ? WEXITSTATUS(wait_status_) : -1;
}

int ChildProcess::end_signal() const {
    return reaped_ && WIFSIGNALED(wait_status_) ? WTERMSIG(wait_status_) : 0;
}

} // namespace tool
