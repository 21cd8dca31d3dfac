// The opening-hours file: what each line sets, and the file, line and fault of a
// line that is wrong.
#include "opening_hours/hours_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using opening_hours::MINUTES_A_DAY;
using opening_hours::OpeningHours;
using opening_hours::Range;

// Gives the parse result for text that is meant to be valid. A fault is reported with the parser's
// own message, and the default OpeningHours returned then lets the calling test go on without
// reading an empty optional.
OpeningHours parsed(const char* text) {
    std::string error;
    const auto hours = opening_hours::parse_hours(text, "hours.conf", error);
    EXPECT_TRUE(hours.has_value()) << error;
    return hours.value_or(OpeningHours{});
}

TEST(HoursFile, ReadsWeekdaysRangesDatesAndSettings) {
    // The text mixes what one parse must accept: whole-line and trailing comments, a blank line, a
    // CRLF ending, leading spaces, a tab as separator, a shortened weekday and a capital letter.
    const OpeningHours hours = parsed("# the museum\n"
                                      "Monday 09:00-12:00 13:00-17:30  # lunch closed\n"
                                      "\n"
                                      "fri 22:00-02:00\r\n"
                                      "  saturday\t10:00-24:00\n"
                                      "closed 2027-12-25\n"
                                      "wake 0\n"
                                      "cec yes\n");
    // Days are indexed from Sunday as 0, and times are minutes since midnight: 09:00 is 9 * 60 =
    // 540 and 17:30 is 17 * 60 + 30 = 1050.
    EXPECT_EQ(hours.days[1], (std::vector<Range>{{540, 720}, {780, 1050}}));
    // A range past midnight stays whole on the day it opens, its end (120) below its start (1320).
    // Saturday's list below therefore holds no piece of it.
    EXPECT_EQ(hours.days[5], (std::vector<Range>{{1320, 120}}));
    EXPECT_TRUE(hours.days[5][0].crosses_midnight());
    // 24:00 is kept as MINUTES_A_DAY and not wrapped to 0, so the end stays above the start and
    // the range does not count as crossing midnight.
    EXPECT_EQ(hours.days[6], (std::vector<Range>{{600, MINUTES_A_DAY}}));
    EXPECT_FALSE(hours.days[6][0].crosses_midnight());
    EXPECT_TRUE(hours.days[0].empty()); // a weekday without a line is closed
    ASSERT_EQ(hours.closed.size(), 1u);
    EXPECT_EQ(hours.closed[0],
              std::chrono::year_month_day(std::chrono::year(2027), std::chrono::December,
                                          std::chrono::day(25)));
    EXPECT_EQ(hours.wake_seconds, 0);
    EXPECT_TRUE(hours.cec);
}

TEST(HoursFile, DailyAndDefaults) {
    const OpeningHours daily = parsed("daily 10:00-18:00\nsunday 20:00-22:00\n");
    for (int day = 1; day < 7; ++day) {
        EXPECT_EQ(daily.days[day], (std::vector<Range>{{600, 1080}}));
    }
    // A weekday's line adds to what "daily" gave and does not replace it: 600 to 1080 from the
    // first line, then 1200 to 1320 from Sunday's own.
    EXPECT_EQ(daily.days[0], (std::vector<Range>{{600, 1080}, {1200, 1320}}));
    EXPECT_EQ(daily.wake_seconds, opening_hours::DEFAULT_WAKE_SECONDS);
    EXPECT_FALSE(daily.cec);

    // Only dates closed: open all day on every other date.
    const OpeningHours dates_only = parsed("closed 2028-01-01\n");
    // With no weekday or daily line at all, each day gets the full range. A single such line is
    // enough to leave the unnamed days closed, as the first test shows for Sunday.
    for (const auto& day : dates_only.days) {
        EXPECT_EQ(day, (std::vector<Range>{{0, MINUTES_A_DAY}}));
    }
}

TEST(HoursFile, AWrongLineNamesFileLineAndFault) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"monday 09:00-17:00\nmondy 09:00-17:00\n",
         "hours.conf:2: \"mondy\" is not a setting (a weekday, daily, closed, wake or cec)"},
        {"monday\n", "hours.conf:1: \"monday\" needs its opening hours (HH:MM-HH:MM)"},
        {"monday 9:00-17:00\n",
         "hours.conf:1: \"9:00-17:00\" is not a range of opening hours (HH:MM-HH:MM, 00:00 to "
         "24:00)"},
        {"monday 09:00-24:01\n",
         "hours.conf:1: \"09:00-24:01\" is not a range of opening hours (HH:MM-HH:MM, 00:00 to "
         "24:00)"},
        {"monday 09:60-17:00\n",
         "hours.conf:1: \"09:60-17:00\" is not a range of opening hours (HH:MM-HH:MM, 00:00 to "
         "24:00)"},
        {"monday 09:00 17:00\n",
         "hours.conf:1: \"09:00\" is not a range of opening hours (HH:MM-HH:MM, 00:00 to 24:00)"},
        {"monday 09:00-09:00\n", "hours.conf:1: \"09:00-09:00\" opens and closes at the same "
                                 "time (all day is 00:00-24:00)"},
        {"monday 00:00-00:00\n", "hours.conf:1: \"00:00-00:00\" opens and closes at the same "
                                 "time (all day is 00:00-24:00)"},
        {"monday 24:00-02:00\n",
         "hours.conf:1: \"24:00-02:00\" opens at 24:00: write 00:00 of the next day"},
        {"closed 2027-02-29\n", "hours.conf:1: \"2027-02-29\" is not a date (YYYY-MM-DD)"},
        {"closed 25.12.2027\n", "hours.conf:1: \"25.12.2027\" is not a date (YYYY-MM-DD)"},
        {"closed\n", "hours.conf:1: write \"closed YYYY-MM-DD\""},
        {"wake -1\n", "hours.conf:1: \"-1\" is not a number of seconds from 0 to 86400"},
        {"wake 86401\n", "hours.conf:1: \"86401\" is not a number of seconds from 0 to 86400"},
        {"wake 99999999999\n",
         "hours.conf:1: \"99999999999\" is not a number of seconds from 0 to 86400"},
        {"wake 30\n\nwake 60\n", "hours.conf:3: \"wake\" is given a second time"},
        {"cec on\n", "hours.conf:1: cec is \"yes\" or \"no\", not \"on\""},
        {"cec yes please\n", "hours.conf:1: write \"cec yes\" or \"cec no\""},
        {"cec no\nCEC yes\n", "hours.conf:2: \"cec\" is given a second time"},
    };
    for (const Case& c : cases) {
        // A fresh string for each case, so that a message left by the case before cannot pass for
        // this one's.
        std::string error;
        EXPECT_FALSE(opening_hours::parse_hours(c.text, "hours.conf", error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(HoursFile, AMissingFileIsAlwaysOpenAndAnUnreadableOneIsAnError) {
    const auto dir = std::filesystem::temp_directory_path() / "vgk-hours-file-test";
    // The directory's name is fixed, and a failed ASSERT below returns before the final clean-up,
    // so leftovers of an earlier run are cleared first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);

    const auto missing = opening_hours::read_hours_file((dir / "none.conf").string());
    // No hours and an empty error together mean that the file is missing; a caller has to look at
    // the error to tell this from a faulty file.
    EXPECT_FALSE(missing.hours);
    EXPECT_EQ(missing.error, "");

    // A directory exists but cannot be read as a file, even by root, for whom removed read
    // permission would not be enough.
    const auto directory = opening_hours::read_hours_file(dir.string());
    EXPECT_FALSE(directory.hours);
    EXPECT_NE(directory.error, "");

    const auto path = (dir / "opening-hours.conf").string();
    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // read back.
    std::ofstream(path) << "tuesday 08:00-16:00\nwake ten\n";
    const auto wrong = opening_hours::read_hours_file(path);
    // One wrong line rejects the whole file: the valid Tuesday before it is not handed back.
    EXPECT_FALSE(wrong.hours);
    EXPECT_EQ(wrong.error, path + ":2: \"ten\" is not a number of seconds from 0 to 86400");

    std::ofstream(path) << "tuesday 08:00-16:00\n";
    const auto right = opening_hours::read_hours_file(path);
    ASSERT_TRUE(right.hours);
    EXPECT_EQ(right.hours->days[2], (std::vector<Range>{{480, 960}}));

    // An empty file still yields hours, with the full range on each day, whereas a missing one
    // yields none.
    std::ofstream(path) << "";
    const auto empty = opening_hours::read_hours_file(path);
    ASSERT_TRUE(empty.hours); // open all day, every day
    EXPECT_EQ(empty.hours->days[3], (std::vector<Range>{{0, MINUTES_A_DAY}}));
    std::filesystem::remove_all(dir);
}

} // namespace
