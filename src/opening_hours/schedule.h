// Whether the kiosk is open at a moment, in the machine's local time (its time zone,
// TZ or /etc/localtime), and when that next changes.
#pragma once

#include <ctime>
#include <optional>

#include "opening_hours/hours_file.h"

namespace opening_hours {

// A clock that reads a year before this is one that was never set (a board with no
// real-time clock, a flat battery): it tells nothing of the hours, so the kiosk opens.
constexpr int FIRST_SET_YEAR = 2026;

bool clock_is_set(std::time_t now);

// A range belongs to the day it opens on: a date closed cancels the ranges that open
// on it, and the small hours of a range opened the evening before stay open.
bool is_open(const OpeningHours& hours, std::time_t now);

// The first second after now at which is_open differs from now's; nullopt when it
// never changes in the year ahead.
std::optional<std::time_t> next_change(const OpeningHours& hours, std::time_t now);

// What the kiosk follows: no hours (none given, or a wrong file) or a clock never set
// is always open.
struct Schedule {
    std::optional<OpeningHours> hours;

    bool open_at(std::time_t now) const;
    std::optional<std::time_t> next_change_after(std::time_t now) const;
};

} // namespace opening_hours
