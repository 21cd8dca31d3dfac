/*
 * Drains a named pipe on a thread of its own while the traced program writes into it, cuts the
 * bytes into lines and keeps those whose event was asked for. The constructor makes the pipe and
 * starts the thread; finish() and the destructor set ended_ and join it. Until that join partial_
 * and kept_ belong to the thread alone, which is why they need no lock.
 */
#include "blackbox/trace_pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <stdexcept>

namespace blackbox {

TracePipe::TracePipe(const KioskDir& dir, std::vector<std::string> events)
    : events_(std::move(events)) {
    const std::string path = dir.file(name()).string();
    if (mkfifo(path.c_str(), 0600) != 0) {
        throw std::runtime_error("mkfifo " + path + ": " + std::strerror(errno));
    }
    // Open for reading and writing, so that the open never waits for the program and
    // the pipe never reads as ended before the program has opened it.
    fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0) {
        throw std::runtime_error("open " + path + ": " + std::strerror(errno));
    }
    // Started last, because the thread polls fd_ at once.
    reader_ = std::thread([this] { read_all(); });
}

TracePipe::~TracePipe() {
    ended_ = true;
    if (reader_.joinable()) {
        reader_.join();
    }
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::vector<TraceLine> TracePipe::finish() {
    ended_ = true;
    if (reader_.joinable()) {
        reader_.join();
    }
    return std::move(kept_);
}

// Reads until the program has ended and the pipe holds nothing more.
void TracePipe::read_all() {
    char buffer[1 << 16];
    for (;;) {
        pollfd ready{fd_, POLLIN, 0};
        // The limit of 50 ms lets the thread look at ended_ now and then: with a writing end open
        // here too, the pipe never reports its end. ended_ counts only when a poll brings nothing,
        // so what is still in the pipe is read first.
        const int polled = poll(&ready, 1, 50);
        if (polled < 0 && errno == EINTR) {
            continue;
        }
        if (polled <= 0) {
            if (ended_) {
                return;
            }
            continue;
        }
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got <= 0) {
            if (got < 0 && errno == EINTR) {
                continue;
            }
            return;
        }
        // A read can stop in the middle of a line; the part after the last newline waits in
        // partial_ for the next read.
        partial_.append(buffer, static_cast<std::size_t>(got));
        std::size_t start = 0;
        for (std::size_t end; (end = partial_.find('\n', start)) != std::string::npos;
             start = end + 1) {
            keep(std::string_view(partial_).substr(start, end - start));
        }
        partial_.erase(0, start);
    }
}

void TracePipe::keep(std::string_view line) {
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos) {
        return;
    }
    const std::string_view event = line.substr(blank + 1);
    for (const std::string& wanted : events_) {
        if (event.substr(0, wanted.size()) == wanted) {
            long long at = 0;
            std::from_chars(line.data(), line.data() + blank, at);
            kept_.push_back({at, std::string(event)});
            return;
        }
    }
}

} // namespace blackbox
