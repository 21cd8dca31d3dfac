// A trace read as the program writes it, through a named pipe, so that hours of
// trace lines (one for each mouse reading) never reach the disk: only the lines of
// the events asked for are kept.
#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "blackbox/harness.h"

namespace blackbox {

struct TraceLine {
    long long at_ms;
    std::string event; // the rest of the line, "file-open PIC1.txt ok"
};

class TracePipe {
  public:
    // A named pipe in dir; lines whose event starts with one of events are kept.
    TracePipe(const KioskDir& dir, std::vector<std::string> events);
    ~TracePipe();
    TracePipe(const TracePipe&) = delete;
    TracePipe& operator=(const TracePipe&) = delete;

    // The name to give --trace.
    std::string name() const { return "trace.pipe"; }

    // Once the program has ended: the kept lines, in order.
    std::vector<TraceLine> finish();

  private:
    void read_all();
    void keep(std::string_view line);

    std::vector<std::string> events_;
    int fd_ = -1;
    std::atomic<bool> ended_{false};
    std::string partial_;
    std::vector<TraceLine> kept_;
    std::thread reader_;
};

} // namespace blackbox
