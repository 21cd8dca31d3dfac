// The opening hours' line of vgakiosk-tool status: what the kiosk does with its hours
// now, and until when, read as the kiosk reads them.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "machine/machine_status.h"
#include "support/time_zone.h"

namespace {

constexpr const char* FILE_NAME = "/etc/vgakiosk/opening-hours.conf";

opening_hours::HoursFile hours_of(const char* text) {
    opening_hours::HoursFile file;
    file.hours = opening_hours::parse_hours(text, FILE_NAME, file.error);
    return file;
}

// 2027-03-01 is a Monday; the times are local to the zone the test sets.
std::time_t at(int day, int hour, int minute) {
    std::tm tm{};
    tm.tm_year = 2027 - 1900;
    tm.tm_mon = 2;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

TEST(OpeningHoursState, SaysWhatTheKioskDoesAndUntilWhen) {
    const testing_support::TimeZoneForTest zone("Europe/Berlin");
    struct Case {
        const char* what;
        opening_hours::HoursFile hours;
        std::time_t now;
        std::string state;
    };
    const Case cases[] = {
        {"open", hours_of("monday 09:00-17:30\n"), at(1, 12, 0), "open until 2027-03-01 17:30"},
        {"closed at night", hours_of("monday 09:00-17:30\ntuesday 10:00-16:00\n"), at(1, 20, 0),
         "closed (the monitor off) until 2027-03-02 10:00"},
        {"no file", opening_hours::HoursFile{}, at(1, 12, 0),
         std::string("open at all hours (no ") + FILE_NAME + ")"},
        {"a wrong line", hours_of("monday 25:00-17:00\n"), at(1, 12, 0),
         std::string("open at all hours, as ") + FILE_NAME + " is wrong: " + FILE_NAME + ":1:"},
        {"a clock never set", hours_of("monday 09:00-17:30\n"), 86400,
         "open: the clock is not set"},
        {"open every day at every hour", hours_of("daily 00:00-24:00\n"), at(1, 12, 0), "open"},
    };
    for (const Case& c : cases) {
        const std::string state = tool::opening_hours_state(c.hours, FILE_NAME, c.now);
        EXPECT_EQ(state.substr(0, c.state.size()), c.state) << c.what << ": " << state;
    }
}

} // namespace
