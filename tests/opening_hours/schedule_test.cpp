// The schedule in local time: weeks, ranges across midnight, dates closed, the
// changes to and from summer time, and a clock never set.
#include "opening_hours/schedule.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/time_zone.h"

namespace {

using opening_hours::OpeningHours;

using testing_support::local_moment;
using ZoneForTest = testing_support::TimeZoneForTest;

OpeningHours hours_of(const char* text) {
    std::string error;
    auto hours = opening_hours::parse_hours(text, "hours.conf", error);
    EXPECT_TRUE(hours) << error;
    return hours.value_or(OpeningHours{});
}

std::string moment_text(std::optional<std::time_t> t) {
    if (!t) {
        return "never";
    }
    std::tm tm{};
    localtime_r(&*t, &tm);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %Z", &tm);
    return text;
}

struct ScheduleCase {
    const char* when;
    bool open;
    const char* next_change;
};

void expect_schedule(const OpeningHours& hours, std::initializer_list<ScheduleCase> cases) {
    for (const ScheduleCase& c : cases) {
        EXPECT_EQ(opening_hours::is_open(hours, local_moment(c.when)), c.open) << c.when;
        EXPECT_EQ(moment_text(opening_hours::next_change(hours, local_moment(c.when))),
                  c.next_change)
            << c.when;
    }
}

// 2027-03-01 is a Monday.
TEST(Schedule, FollowsTheWeek) {
    const ZoneForTest zone("Europe/Berlin");
    expect_schedule(hours_of("monday 09:00-12:00 13:00-17:30\n"
                             "wednesday 10:00-18:00\n"
                             "saturday 00:00-24:00\n"),
                    {
                        {"2027-03-01 08:59:59", false, "2027-03-01 09:00:00 CET"},
                        {"2027-03-01 09:00:00", true, "2027-03-01 12:00:00 CET"},
                        {"2027-03-01 12:30:00", false, "2027-03-01 13:00:00 CET"},
                        {"2027-03-01 17:29:59", true, "2027-03-01 17:30:00 CET"},
                        {"2027-03-01 17:30:00", false, "2027-03-03 10:00:00 CET"},
                        {"2027-03-02 12:00:00", false, "2027-03-03 10:00:00 CET"},
                        {"2027-03-03 18:00:00", false, "2027-03-06 00:00:00 CET"},
                        {"2027-03-06 23:59:59", true, "2027-03-07 00:00:00 CET"},
                        {"2027-03-07 12:00:00", false, "2027-03-08 09:00:00 CET"},
                    });
}

TEST(Schedule, RangesCrossMidnightIntoTheNextDay) {
    const ZoneForTest zone("Europe/Berlin");
    expect_schedule(hours_of("friday 22:00-02:00\n"
                             "saturday 20:00-24:00\n"
                             "sunday 00:00-01:00 18:00-06:00\n"),
                    {
                        // 2027-03-05 is a Friday.
                        {"2027-03-05 21:00:00", false, "2027-03-05 22:00:00 CET"},
                        {"2027-03-05 23:00:00", true, "2027-03-06 02:00:00 CET"},
                        {"2027-03-06 01:59:00", true, "2027-03-06 02:00:00 CET"},
                        {"2027-03-06 02:00:00", false, "2027-03-06 20:00:00 CET"},
                        // Saturday's 24:00 meets Sunday's 00:00: one stretch.
                        {"2027-03-06 21:00:00", true, "2027-03-07 01:00:00 CET"},
                        // Sunday's evening runs into Monday's morning, a day with no line.
                        {"2027-03-07 19:00:00", true, "2027-03-08 06:00:00 CET"},
                        {"2027-03-08 05:00:00", true, "2027-03-08 06:00:00 CET"},
                        {"2027-03-08 06:00:00", false, "2027-03-12 22:00:00 CET"},
                    });
}

TEST(Schedule, DatesClosedCancelTheRangesThatOpenOnThem) {
    const ZoneForTest zone("Europe/Berlin");
    expect_schedule(hours_of("daily 10:00-18:00\n"
                             "friday 22:00-02:00\n"
                             "closed 2027-12-24\n"
                             "closed 2027-12-25\n"
                             "closed 2027-12-31\n"),
                    {
                        {"2027-12-23 12:00:00", true, "2027-12-23 18:00:00 CET"},
                        {"2027-12-23 18:00:00", false, "2027-12-26 10:00:00 CET"},
                        {"2027-12-24 12:00:00", false, "2027-12-26 10:00:00 CET"},
                        // Friday the 31st is closed; Thursday the 30th is open as usual.
                        {"2027-12-30 17:00:00", true, "2027-12-30 18:00:00 CET"},
                        {"2027-12-31 23:00:00", false, "2028-01-01 10:00:00 CET"},
                    });
    // Friday the 24th's night is cancelled, Thursday the 23rd's night ... runs into a
    // closed date and stays open to its end.
    expect_schedule(hours_of("thursday 20:00-03:00\nclosed 2027-12-24\n"),
                    {
                        {"2027-12-24 02:00:00", true, "2027-12-24 03:00:00 CET"},
                        {"2027-12-24 03:00:00", false, "2027-12-30 20:00:00 CET"},
                    });
}

// The clocks change at 02:00 local time in Berlin (last Sundays of March and October
// 2027: the 28th and the 31st) and in New York (14 March and 7 November 2027).
TEST(Schedule, FollowsTheChangesToAndFromSummerTime) {
    struct ZoneCase {
        const char* zone;
        const char* hours;
        ScheduleCase c;
    };
    const ZoneCase cases[] = {
        // A day of 23 hours: the hours are still the wall clock's.
        {"Europe/Berlin",
         "daily 09:00-17:00\n",
         {"2027-03-27 17:30:00", false, "2027-03-28 09:00:00 CEST"}},
        {"Europe/Berlin",
         "daily 09:00-17:00\n",
         {"2027-03-28 10:00:00", true, "2027-03-28 17:00:00 CEST"}},
        // A night across the change: it ends at 06:00 summer time, 7 hours later.
        {"Europe/Berlin",
         "saturday 23:00-06:00\n",
         {"2027-03-27 23:30:00", true, "2027-03-28 06:00:00 CEST"}},
        // Opening in the hour the clock skips: open from the first second after it.
        {"Europe/Berlin",
         "sunday 02:30-12:00\n",
         {"2027-03-28 01:59:00", false, "2027-03-28 03:00:00 CEST"}},
        // A day of 25 hours.
        {"Europe/Berlin",
         "daily 09:00-17:00\n",
         {"2027-10-30 18:00:00", false, "2027-10-31 09:00:00 CET"}},
        {"Europe/Berlin",
         "saturday 22:00-04:00\n",
         {"2027-10-30 23:00:00", true, "2027-10-31 04:00:00 CET"}},
        {"America/New_York",
         "daily 08:00-20:00\n",
         {"2027-03-13 21:00:00", false, "2027-03-14 08:00:00 EDT"}},
        {"America/New_York",
         "saturday 21:00-03:00\n",
         {"2027-03-13 22:00:00", true, "2027-03-14 03:00:00 EDT"}},
        {"America/New_York",
         "daily 08:00-20:00\n",
         {"2027-11-06 21:00:00", false, "2027-11-07 08:00:00 EST"}},
        {"America/New_York",
         "sunday 00:00-01:30\n",
         {"2027-11-07 00:30:00", true, "2027-11-07 01:30:00 EDT"}},
    };
    for (const ZoneCase& zc : cases) {
        const ZoneForTest zone(zc.zone);
        SCOPED_TRACE(std::string(zc.zone) + " " + zc.hours);
        expect_schedule(hours_of(zc.hours), {zc.c});
    }
}

TEST(Schedule, NoHoursOrAClockNeverSetIsAlwaysOpen) {
    const ZoneForTest zone("Europe/Berlin");
    const opening_hours::Schedule none;
    EXPECT_TRUE(none.open_at(local_moment("2027-03-01 03:00:00")));
    EXPECT_EQ(none.next_change_after(local_moment("2027-03-01 03:00:00")), std::nullopt);

    const opening_hours::Schedule hours{hours_of("monday 09:00-17:00\n")};
    EXPECT_FALSE(hours.open_at(local_moment("2027-03-01 03:00:00")));
    EXPECT_EQ(moment_text(hours.next_change_after(local_moment("2027-03-01 03:00:00"))),
              "2027-03-01 09:00:00 CET");
    // 1970 (no real-time clock), 2000 (a flat battery), last year of an old build.
    for (const std::time_t unset : {std::time_t{0}, local_moment("2000-01-03 03:00:00"),
                                    local_moment("2025-12-29 03:00:00")}) {
        EXPECT_FALSE(opening_hours::clock_is_set(unset)) << moment_text(unset);
        EXPECT_TRUE(hours.open_at(unset)) << moment_text(unset);
        EXPECT_EQ(hours.next_change_after(unset), std::nullopt);
    }
}

TEST(Schedule, AlwaysOpenOrNeverOpenNeverChanges) {
    const ZoneForTest zone("America/New_York");
    EXPECT_EQ(opening_hours::next_change(hours_of("daily 00:00-24:00\n"),
                                         local_moment("2027-05-01 12:00:00")),
              std::nullopt);
    // Every Monday, but each closed for the year ahead: closed for as long as it looks.
    std::string mondays = "monday 09:00-17:00\n";
    for (std::time_t t = local_moment("2027-05-03 12:00:00");
         t < local_moment("2028-06-01 12:00:00"); t += 7 * 24 * 3600) {
        std::tm tm{};
        localtime_r(&t, &tm);
        char line[32];
        std::strftime(line, sizeof line, "closed %Y-%m-%d\n", &tm);
        mondays += line;
    }
    const OpeningHours closed = hours_of(mondays.c_str());
    EXPECT_FALSE(opening_hours::is_open(closed, local_moment("2027-05-03 12:00:00")));
    EXPECT_EQ(opening_hours::next_change(closed, local_moment("2027-05-01 12:00:00")),
              std::nullopt);
}

} // namespace
