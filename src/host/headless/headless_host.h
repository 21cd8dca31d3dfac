// The headless host: a virtual clock, input from a script, snapshots of the screen.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/headless/script.h"
#include "host/options.h"
#include "platform/host.h"

namespace host {

// Virtual time passes only when the machine polls, 1 ms a poll; the script's commands
// act when their instant comes, and when it has run out the interrupt is raised.
// Without a script the program runs with no input for 3,600 virtual seconds.
class HeadlessHost final : public pc::Host {
  public:
    // exit_snapshot, when not empty, receives what the screen shows as the program ends.
    HeadlessHost(std::optional<Script> script, std::string exit_snapshot = {});

    // Runs the commands that come before the script's first wait; call it once,
    // attached, before the program starts.
    void start();

    void poll() override {
        ++now_ms_;
        if (now_ms_ >= next_due_ms_) {
            run_due_commands();
        }
    }
    std::uint64_t elapsed_ms() override { return now_ms_; }
    void wait_for_key() override { poll(); }
    [[noreturn]] void power_off(int status) override;

  private:
    void run_due_commands();

    Script script_;
    std::string exit_snapshot_;
    std::size_t next_command_ = 0;
    bool ended_ = false; // the script has run out and the interrupt was raised
    std::uint64_t now_ms_ = 0;
    std::uint64_t next_due_ms_ = 0;
};

// nullptr, with the reason in error, when the script cannot be read or understood.
std::unique_ptr<HeadlessHost> open_headless_host(const Options& options, std::string& error);

} // namespace host
