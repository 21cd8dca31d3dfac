/*
 * Turns the text of an opening hours file into settings, or into one message naming the file and
 * line at fault. read_hours_file loads the whole file and hands it to parse_hours, which cuts it
 * into lines, drops what follows a '#' and passes the words of each line to read_line. Malformed
 * values surface as a thrown LineError, which parse_hours catches, so the first wrong line ends
 * the reading and no half-filled settings are returned.
 */
#include "opening_hours/hours_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>

namespace opening_hours {

namespace {

// The index is the weekday number that also indexes OpeningHours::days, so the order matters.
constexpr std::array<const char*, 7> WEEKDAYS = {"sunday",   "monday", "tuesday", "wednesday",
                                                 "thursday", "friday", "saturday"};

// The words are views into the caller's text, not copies, and are valid only as long as it is. A
// carriage return counts as a blank, so CRLF line ends leave no trace in the last word.
std::vector<std::string_view> words_of(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (true) {
        at = line.find_first_not_of(" \t\r", at);
        if (at == std::string_view::npos) {
            return words;
        }
        // The last word has no blank after it: find_first_of gives npos, the largest value, and
        // min turns that into the line's end.
        const std::size_t end = std::min(line.find_first_of(" \t\r", at), line.size());
        words.push_back(line.substr(at, end - at));
        at = end;
    }
}

// tolower is undefined for negative values, which a plain char above 127 can have, hence the cast
// to unsigned char.
std::string lower(std::string_view word) {
    std::string lowered(word);
    for (char& c : lowered) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lowered;
}

// The weekday of a full name or its first three letters, Sunday 0.
std::optional<int> weekday_of(const std::string& word) {
    for (std::size_t day = 0; day < WEEKDAYS.size(); ++day) {
        const std::string_view name = WEEKDAYS[day];
        // The length test comes with the prefix test so that "tue" matches but "tu" and "tues" do
        // not.
        if (word == name || (word.size() == 3 && name.starts_with(word))) {
            return static_cast<int>(day);
        }
    }
    return std::nullopt;
}

// A number of exactly `digits` decimal digits.
std::optional<int> digits_of(std::string_view text, std::size_t digits) {
    // Checking each character first also refuses a sign, which from_chars would accept as a minus.
    // Callers ask for at most five digits, so the value fits an int.
    if (text.size() != digits ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// HH:MM from 00:00 to 24:00, in minutes.
std::optional<int> minutes_of(std::string_view text) {
    if (text.size() != 5 || text[2] != ':') {
        return std::nullopt;
    }
    const auto hours = digits_of(text.substr(0, 2), 2);
    const auto minutes = digits_of(text.substr(3), 2);
    // The sum is tested, not the hour alone: 24:00 gives 1440 and passes, 24:01 gives 1441 and is
    // refused.
    if (!hours || !minutes || *minutes > 59 || *hours * 60 + *minutes > MINUTES_A_DAY) {
        return std::nullopt;
    }
    return *hours * 60 + *minutes;
}

// Thrown for a wrong line with only the reason; parse_hours puts the file and line number in
// front.
struct LineError {
    std::string what;
};

// A closing time earlier than the opening one is accepted and kept as written: "22:00-02:00" gives
// {1320, 120}, so code that uses a Range cannot assume opens < closes.
Range range_of(std::string_view text) {
    const std::size_t dash = text.find('-');
    const auto opens =
        dash == std::string_view::npos ? std::nullopt : minutes_of(text.substr(0, dash));
    const auto closes =
        dash == std::string_view::npos ? std::nullopt : minutes_of(text.substr(dash + 1));
    if (!opens || !closes) {
        throw LineError{"\"" + std::string(text) +
                        "\" is not a range of opening hours (HH:MM-HH:MM, 00:00 to 24:00)"};
    }
    if (*opens == MINUTES_A_DAY) {
        throw LineError{"\"" + std::string(text) +
                        "\" opens at 24:00: write 00:00 of the next day"};
    }
    if (*opens == *closes) {
        throw LineError{"\"" + std::string(text) +
                        "\" opens and closes at the same time (all day is 00:00-24:00)"};
    }
    return Range{*opens, *closes};
}

// Each part is read only if the one before it was, so a day implies a year and a month, and substr
// is never asked for a position past a short text. date.ok() then refuses days the calendar lacks,
// such as 2023-02-30.
std::chrono::year_month_day date_of(std::string_view text) {
    const auto year = text.size() == 10 && text[4] == '-' && text[7] == '-'
                          ? digits_of(text.substr(0, 4), 4)
                          : std::nullopt;
    const auto month = year ? digits_of(text.substr(5, 2), 2) : std::nullopt;
    const auto day = month ? digits_of(text.substr(8, 2), 2) : std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(year.value_or(0)),
                                           std::chrono::month(month.value_or(0)),
                                           std::chrono::day(day.value_or(0))};
    if (!day || !date.ok()) {
        throw LineError{"\"" + std::string(text) + "\" is not a date (YYYY-MM-DD)"};
    }
    return date;
}

void expect_words(const std::vector<std::string_view>& words, std::size_t count, const char* form) {
    if (words.size() != count) {
        throw LineError{std::string("write \"") + form + "\""};
    }
}

// Reads one line that is not blank into hours. A setting given twice is an error: a
// reader could not tell which one counts. `given` holds those seen.
void read_line(const std::vector<std::string_view>& words, OpeningHours& hours,
               std::vector<std::string>& given) {
    const std::string keyword = lower(words[0]);
    // Called only for wake and cec. Weekday, daily and closed lines may repeat and add up: "mon
    // 09:00-12:00" followed by "daily 14:00-18:00" leaves Monday with both ranges, in file order,
    // neither sorted nor merged.
    const auto once = [&] {
        if (std::find(given.begin(), given.end(), keyword) != given.end()) {
            throw LineError{"\"" + keyword + "\" is given a second time"};
        }
        given.push_back(keyword);
    };
    const std::optional<int> weekday = weekday_of(keyword);
    if (weekday || keyword == "daily") {
        if (words.size() < 2) {
            throw LineError{"\"" + keyword + "\" needs its opening hours (HH:MM-HH:MM)"};
        }
        for (std::size_t i = 1; i < words.size(); ++i) {
            const Range range = range_of(words[i]);
            for (int day = 0; day < 7; ++day) {
                if (!weekday || day == *weekday) {
                    hours.days[static_cast<std::size_t>(day)].push_back(range);
                }
            }
        }
    } else if (keyword == "closed") {
        expect_words(words, 2, "closed YYYY-MM-DD");
        hours.closed.push_back(date_of(words[1]));
    } else if (keyword == "wake") {
        expect_words(words, 2, "wake SECONDS");
        once();
        // The limit of 86400 has five digits; refusing longer words first keeps the conversion
        // within an int.
        const auto seconds =
            words[1].size() <= 5 ? digits_of(words[1], words[1].size()) : std::nullopt;
        if (!seconds || *seconds > MAX_WAKE_SECONDS) {
            throw LineError{"\"" + std::string(words[1]) +
                            "\" is not a number of seconds from 0 to 86400"};
        }
        hours.wake_seconds = *seconds;
    } else if (keyword == "cec") {
        // expect_words adds the outer quotes, so the inner ones here complete the message: write
        // "cec yes" or "cec no".
        expect_words(words, 2, "cec yes\" or \"cec no");
        once();
        const std::string answer = lower(words[1]);
        if (answer != "yes" && answer != "no") {
            throw LineError{"cec is \"yes\" or \"no\", not \"" + std::string(words[1]) + "\""};
        }
        hours.cec = answer == "yes";
    } else {
        throw LineError{"\"" + std::string(words[0]) +
                        "\" is not a setting (a weekday, daily, closed, wake or cec)"};
    }
}

} // namespace

std::optional<OpeningHours> parse_hours(std::string_view text, const std::string& file,
                                        std::string& error) {
    OpeningHours hours;
    std::vector<std::string> given;
    int line_number = 0;
    while (!text.empty()) {
        ++line_number;
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        // Steps over the newline too, but not past the end when the last line has none, since
        // remove_prefix must not exceed the size. The line taken above still points into the same
        // characters.
        text.remove_prefix(std::min(end + 1, text.size()));
        line = line.substr(0, line.find('#'));
        const std::vector<std::string_view> words = words_of(line);
        if (words.empty()) {
            // Blank and comment lines are skipped only after being counted, so the number in a
            // message matches the file.
            continue;
        }
        try {
            read_line(words, hours, given);
        } catch (const LineError& wrong) {
            error = file + ":" + std::to_string(line_number) + ": " + wrong.what;
            return std::nullopt;
        }
    }
    // No weekday at all: every day is open, but for the dates closed.
    if (std::all_of(hours.days.begin(), hours.days.end(),
                    [](const std::vector<Range>& day) { return day.empty(); })) {
        hours.days.fill({Range{0, MINUTES_A_DAY}});
    }
    return hours;
}

// A file that does not exist gives a default HoursFile with no error text set here, while any
// other failure to open or read gives one, so callers can tell the two apart.
HoursFile read_hours_file(const std::string& path) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"),
                                                             &std::fclose);
    if (!in) {
        if (errno == ENOENT) {
            return {};
        }
        return {std::nullopt, path + ": " + std::strerror(errno)};
    }
    std::string text;
    char block[4096];
    while (const std::size_t got = std::fread(block, 1, sizeof block, in.get())) {
        text.append(block, got);
    }
    // fread returns 0 both at the end and on an error; without this test a file cut short by a
    // read error would be parsed as if complete.
    if (std::ferror(in.get()) != 0) {
        return {std::nullopt, path + ": " + std::strerror(errno)};
    }
    HoursFile file;
    file.hours = parse_hours(text, path, file.error);
    return file;
}

} // namespace opening_hours
