// The console host's monitor through the opening hours: dark when closed, lit for a
// while by a touch, and the one moment of opening, when the kiosk starts afresh.
#include "host/console/opening_watch.h"

#include <gtest/gtest.h>

#include "support/time_zone.h"

namespace {

using host::HoursState;
using host::PaceClock;
using testing_support::local_moment;
using namespace std::chrono_literals;

host::OpeningWatch watch_of(const char* text) {
    std::string error;
    auto hours = opening_hours::parse_hours(text, "hours.conf", error);
    EXPECT_TRUE(hours) << error;
    return host::OpeningWatch(opening_hours::Schedule{hours});
}

TEST(OpeningWatch, GoesDarkIsLitByATouchAndOpensOnce) {
    const testing_support::TimeZoneForTest zone("UTC");
    host::OpeningWatch watch = watch_of("daily 09:00-17:00\nwake 30\n");
    const PaceClock::time_point start = PaceClock::time_point{} + 1h;
    const std::time_t closing = local_moment("2027-03-01 17:00:00");
    const auto at = [&](std::chrono::seconds later) {
        return std::pair{closing + later.count(), start + later};
    };
    const auto check = [&](std::chrono::seconds later) {
        const auto [now, clock] = at(later);
        return watch.check(now, clock);
    };

    // A touch while open lights nothing later on.
    watch.touched(at(-10s).second);
    EXPECT_EQ(check(-1s), HoursState::open);
    EXPECT_EQ(check(0s), HoursState::dark);
    EXPECT_EQ(watch.opens_at(), local_moment("2027-03-02 09:00:00"));

    watch.touched(at(100s).second);
    EXPECT_EQ(check(100s), HoursState::lit);
    EXPECT_EQ(check(129s), HoursState::lit);
    watch.touched(at(120s).second); // the visitor goes on: lit 30 s from the last touch
    EXPECT_EQ(check(149s), HoursState::lit);
    EXPECT_EQ(check(150s), HoursState::dark);

    // Opening: once, however long the night, then open.
    EXPECT_EQ(check(16h - 1s), HoursState::dark);
    EXPECT_EQ(check(16h), HoursState::opening);
    EXPECT_EQ(check(16h + 1s), HoursState::open);
    EXPECT_EQ(watch.opens_at(), std::nullopt);
}

TEST(OpeningWatch, DarkSleepsEndAtOpeningOrWithinTheLimit) {
    const testing_support::TimeZoneForTest zone("UTC");
    host::OpeningWatch watch = watch_of("daily 09:00-17:00\nwake 0\n");
    const PaceClock::time_point clock = PaceClock::time_point{} + 1h;
    const std::time_t night = local_moment("2027-03-01 23:00:00");
    ASSERT_EQ(watch.check(night, clock), HoursState::dark);
    EXPECT_EQ(watch.dark_until(night, clock), clock + host::DARK_SLEEP_LIMIT);
    const std::time_t dawn = local_moment("2027-03-02 08:59:58");
    ASSERT_EQ(watch.check(dawn, clock), HoursState::dark);
    EXPECT_EQ(watch.dark_until(dawn, clock), clock + 2s);

    watch.touched(clock); // wake 0: stays dark
    EXPECT_EQ(watch.check(dawn, clock), HoursState::dark);
}

TEST(OpeningWatch, WithoutHoursOrASetClockItNeverCloses) {
    const testing_support::TimeZoneForTest zone("UTC");
    host::OpeningWatch none;
    host::OpeningWatch unset_clock = watch_of("monday 09:00-10:00\n");
    const PaceClock::time_point clock = PaceClock::time_point{} + 1h;
    for (const std::time_t now : {local_moment("2027-03-01 23:00:00"), std::time_t{0}}) {
        none.touched(clock);
        EXPECT_EQ(none.check(now, clock), HoursState::open);
    }
    EXPECT_EQ(unset_clock.check(local_moment("2000-01-01 03:00:00"), clock), HoursState::open);
    // The clock set at night, by the network: dark from then on.
    EXPECT_EQ(unset_clock.check(local_moment("2027-03-01 23:00:00"), clock), HoursState::dark);
}

} // namespace
