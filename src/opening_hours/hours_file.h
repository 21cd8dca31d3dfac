// The opening-hours file an operator writes, one setting a line:
//   monday 09:00-17:30             the kiosk is open then (several ranges may follow)
//   friday 22:00-02:00             a range that crosses midnight ends the next day
//   daily 10:00-18:00              the same range on all seven days
//   closed 2027-12-25              a date the kiosk does not open
//   wake 60                        seconds a touch lights a closed screen (0: stays dark)
//   cec yes                        the TV in standby and woken over HDMI-CEC too (default no)
// with blank lines and # comments. A weekday without a line is closed; a file with no
// weekday at all is open every day but its closed dates.
#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace opening_hours {

// Beside the service's kiosk.conf.
constexpr const char* HOURS_FILE_NAME = "opening-hours.conf";
inline const std::string HOURS_FILE = std::string("/etc/vgakiosk/") + HOURS_FILE_NAME;

constexpr int MINUTES_A_DAY = 24 * 60;
constexpr int DEFAULT_WAKE_SECONDS = 60;
constexpr int MAX_WAKE_SECONDS = 24 * 60 * 60;

// Minutes from the day's midnight: open from `opens` until `closes`, which is on the
// next day when it is not later than `opens`.
struct Range {
    int opens = 0;
    int closes = 0;
    bool crosses_midnight() const { return closes <= opens; }
    friend bool operator==(const Range&, const Range&) = default;
};

struct OpeningHours {
    std::array<std::vector<Range>, 7> days; // Sunday first, as struct tm counts them
    std::vector<std::chrono::year_month_day> closed;
    int wake_seconds = DEFAULT_WAKE_SECONDS;
    bool cec = false;
};

// The hours of a file's text, or nullopt with "FILE:LINE: what is wrong" in error.
std::optional<OpeningHours> parse_hours(std::string_view text, const std::string& file,
                                        std::string& error);

struct HoursFile {
    // nullopt: always open (no file, or a wrong one, whose error is then set).
    std::optional<OpeningHours> hours;
    std::string error;
};

// The file at path; a file that is not there means no hours: always open.
HoursFile read_hours_file(const std::string& path);

} // namespace opening_hours
