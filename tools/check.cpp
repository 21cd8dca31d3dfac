#include "check.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <system_error>

#include "atomic_file.h"
#include "kiosk_text.h"
#include "text_file_check.h"
#include "tool_error.h"

namespace tool {

namespace fs = std::filesystem;

namespace {

// The kiosk reads catalogue lines with room for 79 characters, line end included.
constexpr int CATALOGUE_READ = 79;
constexpr std::size_t PICTURE_BYTES = 256000;
constexpr std::size_t MAP_BYTES = 65536;
const char* const REFUSED = "the kiosk refuses the catalogue with \"Image.txt file error...\"";

// Where the map is drawn and where the pointer can go on the browser screen.
constexpr int MAP_LEFT = 1, MAP_RIGHT = 230, MAP_TOP = 30, MAP_BOTTOM = 259;
constexpr int POINTER_LEFT = 1, POINTER_RIGHT = 600, POINTER_TOP = 22, POINTER_BOTTOM = 250;

struct Rectangle {
    std::int16_t top, left, bottom, right;
    std::array<std::int16_t, 4> bounds() const { return {top, left, bottom, right}; }
    bool operator==(const Rectangle&) const = default;
    std::string text() const {
        return "(" + std::to_string(left) + "," + std::to_string(top) + ")-(" +
               std::to_string(right) + "," + std::to_string(bottom) + ")";
    }
};

const char* const BOUND_NAMES[4] = {"top", "left", "bottom", "right"};

struct Entry {
    int number;
    int rectangle_line;
    int picture_line;
    Rectangle rectangle;
    std::string slot; // the picture line as the kiosk stores it
};

std::string in_quotes(const std::string& s) {
    return "'" + s + "'";
}

class Checker {
  public:
    explicit Checker(const KioskFiles& files) : files_(files) {}

    CheckReport run() {
        check_fixed_files();
        read_catalogue();
        check_map();
        check_places();
        std::stable_sort(keyed_.begin(), keyed_.end(),
                         [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
        for (Keyed& k : keyed_) {
            report_.findings.push_back(std::move(k.finding));
        }
        report_.entries = static_cast<int>(entries_.size());
        return report_;
    }

  private:
    struct Keyed {
        int key; // the catalogue line it belongs with; 0 before the catalogue
        Finding finding;
    };

    // --- reporting ---------------------------------------------------------------

    std::string shown(const std::string& name) const {
        if (files_.directory == "." || fs::path(name).is_absolute()) {
            return name;
        }
        return (fs::path(files_.directory) / name).string();
    }

    std::string path_of(const std::string& name) const {
        return fs::path(name).is_absolute() ? name : (fs::path(files_.directory) / name).string();
    }

    void add(int key, const std::string& file, int line, Severity severity, std::string message) {
        keyed_.push_back({key, {file, line, severity, std::move(message)}});
    }
    void at_line(int line, Severity severity, std::string message) {
        add(line, shown(files_.catalogue), line, severity, std::move(message));
    }

    // --- files -------------------------------------------------------------------

    std::optional<std::uintmax_t> size_of(const std::string& name) const {
        std::error_code error;
        const fs::path path = path_of(name);
        if (!fs::is_regular_file(path, error)) {
            return std::nullopt;
        }
        const auto size = fs::file_size(path, error);
        return error ? std::nullopt : std::optional(size);
    }

    // A name like the missing one that does exist: other case, or without blanks.
    std::string hint_for(const std::string& name) const {
        const fs::path path = path_of(name);
        std::error_code error;
        const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
        auto lower = [](std::string s) {
            std::transform(s.begin(), s.end(), s.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            return s;
        };
        std::string wanted = path.filename().string();
        const std::size_t first = wanted.find_first_not_of(" \t\r");
        const std::size_t last = wanted.find_last_not_of(" \t\r");
        const std::string trimmed =
            first == std::string::npos ? "" : wanted.substr(first, last - first + 1);
        for (fs::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            const std::string candidate = it->path().filename().string();
            if (candidate != wanted && lower(candidate) == lower(trimmed)) {
                return " (there is " + in_quotes(candidate) +
                       ": names must match exactly, case and blanks included)";
            }
        }
        return "";
    }

    // Checks a raw file; false when it is missing.
    bool check_raw_file(int key, const std::string& name, std::size_t bytes,
                        const std::string& what, const std::string& missing_effect,
                        const std::string& file, int line) {
        const auto size = size_of(name);
        if (!size) {
            add(key, file, line, Severity::error,
                what + " " + in_quotes(name) + " is missing" + hint_for(name) + ": " +
                    missing_effect);
            return false;
        }
        if (*size < bytes) {
            add(key, file, line, Severity::warning,
                what + " " + in_quotes(name) + " is " + std::to_string(*size) + " bytes, not " +
                    std::to_string(bytes) + ": the kiosk shows undefined pixels for the rest");
        } else if (*size > bytes) {
            add(key, file, line, Severity::warning,
                what + " " + in_quotes(name) + " is " + std::to_string(*size) + " bytes, not " +
                    std::to_string(bytes) + ": the kiosk reads only the first " +
                    std::to_string(bytes));
        }
        return true;
    }

    void check_fixed_files() {
        struct Fixed {
            const char* name;
            std::size_t bytes;
            const char* what;
        };
        for (const Fixed& f : {Fixed{"first.vga", PICTURE_BYTES, "the splash picture"},
                               Fixed{"text1.vga", 3900, "the title strip"},
                               Fixed{"text2.vga", 19200, "the bottom strip"}}) {
            check_raw_file(0, f.name, f.bytes, f.what,
                           "the kiosk ends at start with \"Text error...\"", shown(f.name), 0);
        }
    }

    void check_map() {
        check_raw_file(0, files_.map, MAP_BYTES, "the map",
                       "the kiosk ends at start with \"Map name error...\"", shown(files_.map), 0);
    }

    // --- the catalogue -----------------------------------------------------------

    // The kiosk's next line read, with what it does to lines that are too long, have
    // no line end or hold a NUL byte.
    std::optional<TextPiece> read_line(KioskTextReader& reader) {
        auto piece = reader.read(CATALOGUE_READ);
        if (!piece) {
            return piece;
        }
        if (!piece->line_end && static_cast<int>(piece->text.size()) == CATALOGUE_READ) {
            if (piece->line != long_line_reported_) {
                long_line_reported_ = piece->line;
                at_line(piece->line, Severity::warning,
                        "the line is longer than 78 characters: the kiosk reads its first 79 as "
                        "one line and the rest as the next, so every later line shifts by one");
            }
        } else if (!piece->line_end) {
            at_line(piece->line, Severity::warning,
                    "the last line has no line end: the kiosk takes its last character for the "
                    "line end");
        }
        if (const auto nul = piece->text.find('\0'); nul != std::string::npos) {
            at_line(piece->line, Severity::warning,
                    "a NUL byte: the kiosk reads the line only up to it");
            piece->text.resize(nul);
        }
        return piece;
    }

    static std::string without_line_end(const std::string& text) {
        return !text.empty() && text.back() == '\n' ? text.substr(0, text.size() - 1) : text;
    }

    std::int16_t read_field(const std::string& field, const char* name, int line) {
        const KioskNumber number = read_kiosk_number(field);
        const std::string shown_field = in_quotes(without_line_end(field));
        if (!number.digits) {
            at_line(line, Severity::warning,
                    std::string("the ") + name + " " + shown_field +
                        " is not a number: it reads as 0");
        } else if (!number.fits) {
            at_line(line, Severity::warning,
                    std::string("the ") + name + " " + shown_field +
                        " does not fit 16 bits: it reads as " + std::to_string(number.value));
        } else if (!number.rest.empty()) {
            at_line(line, Severity::warning,
                    std::string("the ") + name + " " + shown_field + " reads as " +
                        std::to_string(number.value) + "; " + in_quotes(number.rest) +
                        " is ignored");
        }
        return number.value;
    }

    void ends_early(const KioskTextReader& reader, const std::string& missing) {
        std::string why = "the file ends before " + missing;
        if (reader.ended_by_ctrl_z()) {
            why += " (a Ctrl-Z on line " + std::to_string(reader.line()) + " ends it)";
        }
        at_line(reader.line(), Severity::error,
                why + ": line 1 asks for " + std::to_string(last_entry_ + 1) + " entries; " +
                    REFUSED);
    }

    void read_catalogue() {
        const std::string& name = files_.catalogue;
        if (!size_of(name)) {
            add(0, shown(name), 0, Severity::error,
                "the catalogue is missing" + hint_for(name) +
                    ": the kiosk ends with \"Image.txt file error...\"");
            return;
        }
        bytes_ = read_whole_file(path_of(name));
        KioskTextReader reader(bytes_);

        const auto first = read_line(reader);
        if (!first) {
            at_line(1, Severity::error, std::string("the catalogue is empty: ") + REFUSED);
            return;
        }
        last_entry_ = read_field(first->text, "number of the last entry", first->line);
        if (last_entry_ < 0) {
            at_line(first->line, Severity::error,
                    "the number of the last entry is " + std::to_string(last_entry_) +
                        ", below 0: " + REFUSED);
            return;
        }

        for (int n = 0; n <= last_entry_; ++n) {
            const auto rectangle = read_line(reader);
            if (!rectangle) {
                ends_early(reader, "the rectangle line of entry " + std::to_string(n));
                return;
            }
            Entry entry{n, rectangle->line, 0, {}, ""};
            if (!read_rectangle(rectangle->text, rectangle->line, entry.rectangle)) {
                return;
            }
            const auto picture = read_line(reader);
            if (!picture) {
                ends_early(reader, "the picture line of entry " + std::to_string(n));
                return;
            }
            entry.picture_line = picture->line;
            entry.slot = picture->text;
            entries_.push_back(entry);
            check_entry_files(entries_.back());
        }
        check_rest(reader);
    }

    // Splits the line from the right at its last three commas; false when the kiosk
    // refuses it.
    bool read_rectangle(const std::string& text, int line, Rectangle& r) {
        const auto commas = std::count(text.begin(), text.end(), ',');
        if (commas < 3) {
            at_line(line, Severity::error,
                    "the rectangle line " + in_quotes(without_line_end(text)) +
                        " has fewer than three commas: " + REFUSED);
            return false;
        }
        std::string rest = text;
        std::int16_t fields[3];
        const char* names[3] = {"right", "bottom", "left"};
        for (int k = 0; k < 3; ++k) {
            const auto comma = rest.rfind(',');
            fields[k] = read_field(rest.substr(comma + 1), names[k], line);
            rest.resize(comma);
        }
        if (commas > 3) {
            at_line(line, Severity::warning,
                    "more than four fields: the kiosk takes top from the first and left, bottom "
                    "and right from the last three; " +
                        in_quotes(rest.substr(rest.find(',') + 1)) + " is ignored");
            rest.resize(rest.find(','));
        }
        r.top = read_field(rest, "top", line);
        r.right = fields[0];
        r.bottom = fields[1];
        r.left = fields[2];
        return true;
    }

    void check_entry_files(const Entry& e) {
        const int line = e.picture_line;
        const std::string entry = "entry " + std::to_string(e.number);
        std::string picture = e.slot.empty() ? "" : e.slot.substr(0, e.slot.size() - 1);
        const std::size_t kept = e.slot.size() < 4 ? 0 : e.slot.size() - 4;
        const std::string text = e.slot.substr(0, kept) + "txt";
        if (!e.slot.empty() && e.slot.back() != '\n') {
            at_line(line, Severity::warning,
                    "without a line end the kiosk opens the picture " + in_quotes(picture) +
                        " and the text " + in_quotes(text));
        }
        if (picture.empty()) {
            at_line(line, Severity::error,
                    "the picture line is empty: the kiosk ends with \"Image name error\" when it "
                    "comes to " +
                        entry);
        } else {
            if (picture.find_first_of(" \t") == 0 ||
                picture.find_last_of(" \t") == picture.size() - 1) {
                at_line(line, Severity::warning,
                        "the picture name " + in_quotes(picture) +
                            " begins or ends with a blank, which is part of the name");
            }
            if (checked_pictures_.insert(picture).second) {
                check_raw_file(line, picture, PICTURE_BYTES, "the picture",
                               "the kiosk ends with \"Image name error\" when it comes to " + entry,
                               shown(files_.catalogue), line);
            }
        }
        if (!checked_texts_.insert(text).second) {
            return;
        }
        if (!size_of(text)) {
            at_line(line, Severity::error,
                    "the text file " + in_quotes(text) +
                        " (the picture name with \"txt\" for its last 3 characters) is missing" +
                        hint_for(text) + ": the kiosk ends with \"Text file error...\" when " +
                        entry + " is chosen" + (e.number == 0 ? ", at start" : ""));
            return;
        }
        for (Finding& f : check_text_file(shown(text), read_whole_file(path_of(text)))) {
            add(line, f.file, f.line, f.severity, std::move(f.message));
        }
    }

    void check_rest(KioskTextReader& reader) {
        while (const auto piece = reader.read(CATALOGUE_READ)) {
            if (piece->text.find_first_not_of(" \t\r\n") != std::string::npos) {
                at_line(
                    piece->line, Severity::warning,
                    "this line and those after it are not read: line 1 says the last entry is " +
                        std::to_string(last_entry_) + ", that is " +
                        std::to_string(last_entry_ + 1) + " entries");
                return;
            }
        }
        if (reader.bytes_after_ctrl_z() > 0) {
            const std::string after = bytes_.substr(bytes_.size() - reader.bytes_after_ctrl_z());
            if (after.find_first_not_of(" \t\r\n\x1A") != std::string::npos) {
                at_line(reader.line(), Severity::warning,
                        "a Ctrl-Z ends the file here: what follows it is not read");
            }
        }
    }

    // --- places on the map ---------------------------------------------------------

    // Whether any pointer position selects the entry: the hit test of the map click,
    // in 16-bit unsigned arithmetic, over where the pointer can go.
    static bool responds(const Rectangle& r) {
        auto inside = [](std::int16_t low, std::int16_t high, int from, int to) {
            const auto lower = static_cast<std::uint16_t>(low - 3);
            const auto upper = static_cast<std::uint16_t>(high + 2);
            for (int v = from; v <= to; ++v) {
                if (lower < v && v < upper) {
                    return true;
                }
            }
            return false;
        };
        return inside(r.left, r.right, POINTER_LEFT, POINTER_RIGHT) &&
               inside(r.top, r.bottom, POINTER_TOP, POINTER_BOTTOM);
    }

    void check_place(const Entry& e) {
        const Rectangle& r = e.rectangle;
        const int line = e.rectangle_line;
        if (r.left < MAP_LEFT || r.right > MAP_RIGHT || r.top < MAP_TOP || r.bottom > MAP_BOTTOM) {
            at_line(line, Severity::warning,
                    "the outline " + r.text() + " reaches outside the map (x 1-230, y 30-259)");
        }
        if (r.top > r.bottom || r.left > r.right) {
            at_line(
                line, Severity::warning,
                "the bounds are reversed: top must not be below bottom, nor left right of right");
        }
        if (!responds(r)) {
            const std::string why =
                r.left < 3 || r.top < 3
                    ? "its left or top is below 3, and the kiosk's hit test wraps there"
                    : "its hit area lies where the pointer cannot go (x 1-600, y 22-250)";
            at_line(line, Severity::warning,
                    "the place " + r.text() + " never responds to a click: " + why);
        }
    }

    void check_places() {
        // The first entry of each distinct rectangle.
        std::vector<const Entry*> places;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const Entry& e = entries_[i];
            const bool continues_run = i > 0 && entries_[i - 1].rectangle == e.rectangle;
            if (!continues_run) {
                ++report_.places;
            }
            const auto earlier = std::find_if(places.begin(), places.end(), [&](const Entry* p) {
                return p->rectangle == e.rectangle;
            });
            if (earlier == places.end()) {
                check_place(e);
                check_shared_bounds(e, places);
                places.push_back(&e);
            } else if (!continues_run) {
                at_line(e.rectangle_line, Severity::warning,
                        "entry " + std::to_string(e.number) + " has the rectangle of entry " +
                            std::to_string((*earlier)->number) + " (line " +
                            std::to_string((*earlier)->rectangle_line) +
                            ") with other entries between: a click on the map opens entry " +
                            std::to_string((*earlier)->number) +
                            " and Previous/Next Image do not reach this one; only the attract "
                            "show shows it");
            }
        }
    }

    void check_shared_bounds(const Entry& e, const std::vector<const Entry*>& places) {
        for (const Entry* p : places) {
            std::string shared;
            int count = 0;
            for (int k = 0; k < 4; ++k) {
                if (p->rectangle.bounds()[k] == e.rectangle.bounds()[k]) {
                    shared += std::string(count++ == 0 ? "" : " and ") + BOUND_NAMES[k] + " " +
                              std::to_string(e.rectangle.bounds()[k]);
                }
            }
            if (count > 0) {
                at_line(e.rectangle_line, Severity::warning,
                        "the place " + e.rectangle.text() + " shares its " + shared +
                            " with the place " + p->rectangle.text() + " of entry " +
                            std::to_string(p->number) + " (line " +
                            std::to_string(p->rectangle_line) +
                            "): while either is current, the other cannot be chosen on the map");
            }
        }
    }

    const KioskFiles& files_;
    CheckReport report_;
    std::vector<Keyed> keyed_;
    std::vector<Entry> entries_;
    std::string bytes_;
    std::int16_t last_entry_ = 0;
    int long_line_reported_ = 0;
    std::set<std::string> checked_pictures_;
    std::set<std::string> checked_texts_;
};

} // namespace

int CheckReport::errors() const {
    return static_cast<int>(std::count_if(findings.begin(), findings.end(), [](const Finding& f) {
        return f.severity == Severity::error;
    }));
}

int CheckReport::warnings() const {
    return static_cast<int>(findings.size()) - errors();
}

CheckReport check_kiosk(const KioskFiles& files) {
    return Checker(files).run();
}

int exit_status(const CheckReport& report) {
    return report.errors() > 0 ? 2 : report.warnings() > 0 ? 1 : 0;
}

std::string summary(const KioskFiles& files, const CheckReport& report) {
    auto count = [](int n, const char* one, const char* more) {
        return std::to_string(n) + " " + (n == 1 ? one : more);
    };
    std::string text = files.catalogue + ": " + count(report.entries, "entry", "entries") + ", " +
                       count(report.places, "place", "places") + "; " +
                       count(report.errors(), "error", "errors") + ", " +
                       count(report.warnings(), "warning", "warnings") + ": ";
    switch (exit_status(report)) {
    case 0:
        return text + "the kiosk will run cleanly";
    case 1:
        return text + "the kiosk will run, with the surprises above";
    default:
        return text + "the kiosk will fail";
    }
}

} // namespace tool
