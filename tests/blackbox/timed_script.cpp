/*
 * Turns absolute instants into the relative waits of a script, counting in whole milliseconds so
 * that rounding errors do not add up.
 */
#include "blackbox/timed_script.h"

#include <cmath>
#include <stdexcept>

namespace blackbox {

namespace {

constexpr std::int64_t CLICK_MS = 100;

std::string wait_for(std::int64_t ms) {
    // Adding 1000 and dropping the first digit keeps leading zeros: 2050 ms gives "2.050".
    return "wait " + std::to_string(ms / 1000) + "." + std::to_string(1000 + ms % 1000).substr(1) +
           "\n";
}

} // namespace

std::int64_t milliseconds(double seconds) {
    return std::llround(seconds * 1000.0);
}

TimedScript& TimedScript::at(double seconds, const std::string& command) {
    const std::int64_t due = milliseconds(seconds);
    if (due < now_ms_) {
        throw std::logic_error("script command before the instant reached: " + command);
    }
    if (due > now_ms_) {
        text_ += wait_for(due - now_ms_);
    }
    text_ += command + "\n";
    now_ms_ = due;
    // After a click at 5 s the script stands at 5.1 s, so a command at 5.05 s throws.
    if (command.rfind("click", 0) == 0 || command.rfind("rclick", 0) == 0) {
        now_ms_ += CLICK_MS;
    }
    return *this;
}

std::string TimedScript::text(double end) const {
    const std::int64_t end_ms = milliseconds(end);
    return end_ms > now_ms_ ? text_ + wait_for(end_ms - now_ms_) : text_;
}

} // namespace blackbox
