// The process's time zone for one test, as TZ names it, and the old one back after.
#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace testing_support {

class TimeZoneForTest {
  public:
    explicit TimeZoneForTest(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            old_ = old;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    TimeZoneForTest(const TimeZoneForTest&) = delete;
    TimeZoneForTest& operator=(const TimeZoneForTest&) = delete;
    ~TimeZoneForTest() {
        if (old_) {
            setenv("TZ", old_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

  private:
    std::optional<std::string> old_;
};

// A local time "YYYY-MM-DD HH:MM:SS", with the zone's offset as it stands then.
inline std::time_t local_moment(const char* local) {
    std::tm tm{};
    if (strptime(local, "%Y-%m-%d %H:%M:%S", &tm) == nullptr) {
        return -1;
    }
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

} // namespace testing_support
