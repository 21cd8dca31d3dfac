// A program run as a child process: standard input empty, standard output and error
// read through pipes (or one pipe for both), in a working directory of its own, with
// Ctrl-C at its default action whatever the parent does with it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace tool {

class ChildProcess {
  public:
    // Starts argv[0] with the arguments argv. Throws ToolError when it cannot start.
    ChildProcess(const std::vector<std::string>& argv, const std::string& directory,
                 bool merge_error_into_output = false);
    ~ChildProcess(); // kills and reaps a child that still runs
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }

    // Reads what the child has written so far and reaps it if it has ended; true while
    // it runs.
    bool running();

    // Waits for the end, reading the output; a child still running at the deadline is
    // killed, and the result is false.
    bool finish(std::chrono::steady_clock::time_point deadline);

    // Sends signal, unless the child has been reaped (its number may be another's).
    void send(int signal) const;

    // The child has ended and been reaped.
    bool ended() const { return reaped_; }

    const std::string& output() const { return output_; }
    const std::string& error_output() const { return error_output_; }

    // Once reaped: the exit status, or -1 when a signal ended it; and that signal, or 0.
    int exit_status() const;
    int end_signal() const;

  private:
    void read_pipes();
    void reap(int options);

    pid_t pid_ = -1;
    int output_fd_ = -1;
    int error_fd_ = -1;
    bool reaped_ = false;
    int wait_status_ = 0;
    std::string output_;
    std::string error_output_;
};

} // namespace tool
