/*
 * Turns the text of an input script into commands stamped with virtual milliseconds. read_script
 * loads the whole file and hands it to parse_script, which cuts it into lines, drops what follows
 * a '#' and passes each line to one LineReader. The reader keeps a running clock that wait and the
 * two click commands move forward, and each command it adds takes the clock's present value. The
 * first line that cannot be understood ends the parse: the caller then gets a reason with the
 * line's number and no part of the script.
 */
#include "host/headless/script.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>

#include "host/bios_keys.h"
#include "platform/c_file.h"

namespace host {

namespace {

constexpr std::uint64_t CLICK_HOLD_MS = 100;

// The newline is missing because parse_script has already cut the text there; '\r' is included so
// that lines ending in CR LF read the same.
bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The words are views into text, not copies, so they hold only as long as the characters behind
// it.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> result;
    for (;;) {
        text = trimmed(text);
        if (text.empty()) {
            return result;
        }
        std::size_t end = 0;
        while (end < text.size() && !is_blank(text[end])) {
            ++end;
        }
        result.push_back(text.substr(0, end));
        text.remove_prefix(end);
    }
}

// The whole of text must be the number: "12x", "+5" and values too large for an int give nullopt.
// A minus sign is accepted, so callers that need a range check it themselves.
std::optional<int> whole_number(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Seconds written as digits with an optional decimal fraction, as whole
// milliseconds (rounded to the nearest); at most 999999999 seconds.
std::optional<std::uint64_t> milliseconds(std::string_view text) {
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    // One side of the point may be empty, as in "5." or ".5", but not both. Nine digits at most
    // keep the sum far inside 64 bits.
    if ((whole.empty() && fraction.empty()) || whole.size() > 9) {
        return std::nullopt;
    }
    std::uint64_t ms = 0;
    for (char c : whole) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        ms = ms * 10 + static_cast<std::uint64_t>(c - '0');
    }
    ms *= 1000;
    std::uint64_t scale = 100;
    for (std::size_t i = 0; i < fraction.size(); ++i) {
        const char c = fraction[i];
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        // Three digits count as milliseconds and the fourth alone decides the rounding; later ones
        // are only checked to be digits. "1.2345" gives 1000 + 200 + 30 + 4, then 1 more for the
        // 5: 1235. A carry needs no special care: "0.9996" becomes 999 + 1 = 1000.
        if (i < 3) {
            ms += static_cast<std::uint64_t>(c - '0') * scale;
            scale /= 10;
        } else if (i == 3 && c >= '5') {
            ++ms;
        }
    }
    return ms;
}

std::optional<int> button_named(std::string_view name) {
    if (name == "left") {
        return 0;
    }
    if (name == "right") {
        return 1;
    }
    return std::nullopt;
}

// Key names are looked up first, then a single printable ASCII character stands for itself with
// scan 0. A blank can never arrive here as a word, and bytes from 0x7F up fail one of the two
// comparisons whether char is signed or not.
std::optional<QueueKey> key_named(std::string_view name) {
    if (const BiosKey* key = bios_key_named(name)) {
        return QueueKey{key->ascii, key->scan};
    }
    if (name.size() == 1 && name[0] > ' ' && name[0] < 0x7F) {
        return QueueKey{static_cast<std::uint8_t>(name[0]), 0};
    }
    return std::nullopt;
}

// Only text is lowered, so suffix must be given in lower case.
bool ends_with_ignoring_case(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) {
        return false;
    }
    text.remove_prefix(text.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        const char c =
            text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != suffix[i]) {
            return false;
        }
    }
    return true;
}

// Reads one line into the script at the time reached so far; the reason when it
// cannot.
class LineReader {
  public:
    explicit LineReader(Script& script) : script_(script) {}

    // nullopt means the line was accepted, which includes an empty one; a string is the reason it
    // was refused.
    std::optional<std::string> read(std::string_view line) {
        const std::vector<std::string_view> word = words(line);
        if (word.empty()) {
            return std::nullopt;
        }
        const std::string_view command = word[0];
        const std::size_t arguments = word.size() - 1;

        if (command == "wait") {
            const auto ms = arguments == 1 ? milliseconds(word[1]) : std::nullopt;
            if (!ms) {
                return "wait wants one number of seconds, 0 or more";
            }
            // A wait adds no command: it only moves the instant at which the following ones act.
            now_ms_ += *ms;
        } else if (command == "move") {
            if (arguments != 2 || !move(word[1], word[2])) {
                return "move wants two whole numbers X Y";
            }
        } else if (command == "down" || command == "up") {
            const auto button = arguments == 0   ? std::optional<int>{0}
                                : arguments == 1 ? button_named(word[1])
                                                 : std::nullopt;
            if (!button) {
                return std::string(command) + " wants left, right or nothing";
            }
            add(ChangeButton{*button, command == "down"});
        } else if (command == "click" || command == "rclick") {
            // move() is called for its effect as well as its answer: it adds the pointer's move,
            // which so comes before the press. It is reached only with exactly two arguments, and
            // adds nothing when either is not a number.
            if (arguments != 0 && (arguments != 2 || !move(word[1], word[2]))) {
                return std::string(command) + " wants two whole numbers X Y or nothing";
            }
            const int button = command == "click" ? 0 : 1;
            add(ChangeButton{button, true});
            // The hold moves the clock for the rest of the script too. After "wait 1", "click 10
            // 20" moves and presses at 1000 and releases at 1100, and the next command acts at
            // 1100 at the earliest.
            now_ms_ += CLICK_HOLD_MS;
            add(ChangeButton{button, false});
        } else if (command == "key") {
            const auto key = arguments == 1 ? key_named(word[1]) : std::nullopt;
            if (!key) {
                return "key wants one printable character or a key name such as esc, enter, "
                       "up or f1";
            }
            add(*key);
        } else if (command == "code") {
            const auto code = arguments == 1 ? whole_number(word[1]) : std::nullopt;
            if (!code || *code < 0 || *code > 255) {
                return "code wants one whole number from 0 to 255";
            }
            // One code, scan 0: "code 0" queues a lone 0, which a reader takes for the
            // first half of an extended key.
            add(QueueKey{static_cast<std::uint8_t>(*code), 0});
        } else if (command == "interrupt") {
            if (arguments != 0) {
                return "interrupt takes nothing";
            }
            add(RaiseInterrupt{});
        } else if (command == "snapshot") {
            // The file name is the rest of the line, so it may hold blanks.
            const std::string_view file = trimmed(trimmed(line).substr(command.size()));
            // With no file name given, file is empty, matches neither ending and is refused below.
            const bool png = ends_with_ignoring_case(file, ".png");
            if (!png && !ends_with_ignoring_case(file, ".ppm")) {
                return "snapshot wants a file name ending in .png or .ppm";
            }
            add(TakeSnapshot{std::string(file), png});
        } else {
            return "unknown command '" + std::string(command) + "'";
        }
        // Set after each accepted command, so a wait on the last line still lengthens the run, and
        // a final click ends it no earlier than the release.
        script_.end_ms = now_ms_;
        return std::nullopt;
    }

  private:
    bool move(std::string_view x, std::string_view y) {
        const auto to_x = whole_number(x), to_y = whole_number(y);
        if (!to_x || !to_y) {
            return false;
        }
        add(MovePointer{*to_x, *to_y});
        return true;
    }

    // The clock never runs backwards, so commands are stored in order of due_ms. The host relies
    // on that: it stops at the first command that is not yet due.
    void add(Action action) { script_.commands.push_back({now_ms_, std::move(action)}); }

    Script& script_;
    std::uint64_t now_ms_ = 0;
};

} // namespace

// An empty text is a valid script with no commands and end_ms 0, for which the headless host
// raises the interrupt at start.
std::variant<Script, std::string> parse_script(std::string_view text, std::string_view name) {
    Script script;
    LineReader reader(script);
    int number = 0;
    while (!text.empty()) {
        // Blank and comment lines are counted too, so the number in a reason matches the file.
        ++number;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack its newline; the rest of the text is then taken whole, which ends
        // the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // The cut is made before any word is read, so a '#' can be neither a key's character nor
        // part of a snapshot's file name.
        line = line.substr(0, line.find('#'));
        if (auto reason = reader.read(line)) {
            return std::string(name) + ":" + std::to_string(number) + ": " + *reason;
        }
    }
    return script;
}

std::optional<Script> read_script(const std::string& path, std::string& error) {
    const pc::CFile file(std::fopen(path.c_str(), "rb"));
    std::string text;
    if (file) {
        char buffer[4096];
        std::size_t got = 0;
        // fread returns 0 both at the end of the file and on an error; ferror below tells the two
        // apart.
        while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
            text.append(buffer, got);
        }
    }
    if (!file || std::ferror(file.get())) {
        error = path + ": cannot read the input script: " + std::strerror(errno);
        return std::nullopt;
    }
    auto parsed = parse_script(text, path);
    if (auto* reason = std::get_if<std::string>(&parsed)) {
        error = *reason;
        return std::nullopt;
    }
    return std::get<Script>(std::move(parsed));
}

} // namespace host
