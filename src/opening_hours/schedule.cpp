#include "opening_hours/schedule.h"

#include <algorithm>

namespace opening_hours {

namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;

// How far ahead next_change looks: a year of closed dates, and the week after.
constexpr int DAYS_AHEAD = 366 + 8;

struct LocalTime {
    year_month_day date;
    int minute = 0; // of the day
};

LocalTime local_time(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    return {year_month_day{std::chrono::year(tm.tm_year + 1900),
                           std::chrono::month(static_cast<unsigned>(tm.tm_mon + 1)),
                           std::chrono::day(static_cast<unsigned>(tm.tm_mday))},
            tm.tm_hour * 60 + tm.tm_min};
}

const std::vector<Range>& ranges_of(const OpeningHours& hours, sys_days date) {
    return hours.days[std::chrono::weekday(date).c_encoding()];
}

bool closed_on(const OpeningHours& hours, sys_days date) {
    return std::find(hours.closed.begin(), hours.closed.end(), year_month_day(date)) !=
           hours.closed.end();
}

// The moment of a date's minute in local time. A minute that the clock skips (the
// hour a change to summer time leaves out) comes out near it; next_change narrows
// such a moment down to the second.
std::time_t moment(sys_days date, int minute) {
    const year_month_day ymd(date);
    std::tm tm{};
    tm.tm_year = static_cast<int>(ymd.year()) - 1900;
    tm.tm_mon = static_cast<int>(static_cast<unsigned>(ymd.month())) - 1;
    tm.tm_mday = static_cast<int>(static_cast<unsigned>(ymd.day()));
    tm.tm_min = minute; // 24:00 is the next day's midnight
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

} // namespace

bool clock_is_set(std::time_t now) {
    std::tm tm{};
    return localtime_r(&now, &tm) != nullptr && tm.tm_year + 1900 >= FIRST_SET_YEAR;
}

bool is_open(const OpeningHours& hours, std::time_t now) {
    const LocalTime local = local_time(now);
    const sys_days today(local.date);
    const sys_days yesterday = today - days(1);
    if (!closed_on(hours, today)) {
        for (const Range& range : ranges_of(hours, today)) {
            if (local.minute >= range.opens &&
                (range.crosses_midnight() || local.minute < range.closes)) {
                return true;
            }
        }
    }
    if (!closed_on(hours, yesterday)) {
        for (const Range& range : ranges_of(hours, yesterday)) {
            if (range.crosses_midnight() && local.minute < range.closes) {
                return true;
            }
        }
    }
    return false;
}

std::optional<std::time_t> next_change(const OpeningHours& hours, std::time_t now) {
    const bool open_now = is_open(hours, now);
    // The opening and closing minutes from yesterday on, in order: the state can change
    // only at one of them.
    std::vector<std::time_t> candidates;
    const sys_days today(local_time(now).date);
    for (int d = -1; d <= DAYS_AHEAD; ++d) {
        const sys_days date = today + days(d);
        for (const Range& range : ranges_of(hours, date)) {
            candidates.push_back(moment(date, range.opens));
            candidates.push_back(
                moment(range.crosses_midnight() ? date + days(1) : date, range.closes));
        }
        candidates.push_back(moment(date, 0)); // a date closed begins
    }
    std::sort(candidates.begin(), candidates.end());
    std::time_t last_same = now;
    for (const std::time_t candidate : candidates) {
        if (candidate <= now) {
            continue;
        }
        if (is_open(hours, candidate) == open_now) {
            last_same = candidate;
            continue;
        }
        // The change lies after last_same and at candidate at the latest: to the second.
        std::time_t after = last_same;
        std::time_t at = candidate;
        while (at - after > 1) {
            const std::time_t middle = after + (at - after) / 2;
            (is_open(hours, middle) == open_now ? after : at) = middle;
        }
        return at;
    }
    return std::nullopt;
}

bool Schedule::open_at(std::time_t now) const {
    return !hours || !clock_is_set(now) || is_open(*hours, now);
}

std::optional<std::time_t> Schedule::next_change_after(std::time_t now) const {
    if (!hours || !clock_is_set(now)) {
        return std::nullopt;
    }
    return next_change(*hours, now);
}

} // namespace opening_hours
