// Builds a headless input script from commands at absolute virtual instants, so that
// a test can say "at 300 s click here" instead of adding up waits.
#pragma once

#include <cstdint>
#include <string>

namespace blackbox {

class TimedScript {
  public:
    // The command at the instant (seconds from the start), which must not come before
    // the instant the script has reached. A click takes 0.1 s of its own.
    TimedScript& at(double seconds, const std::string& command);

    // The script, running on to the instant end when it is later than the last command.
    std::string text(double end = 0) const;

    // The instant the script has reached, in milliseconds.
    std::int64_t now_ms() const { return now_ms_; }

  private:
    std::string text_;
    std::int64_t now_ms_ = 0;
};

std::int64_t milliseconds(double seconds);

} // namespace blackbox
