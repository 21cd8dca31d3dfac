/*
 * Works out how the kiosk will react to a map, a catalogue and the files they lead to, and reports
 * it as findings. A Checker looks at the fixed files, then at the catalogue with the files of each
 * entry and the places, and last at the map. Each finding is stored with a key, the catalogue line
 * it belongs with, and a stable sort on the keys gives the order of the report. The exit status is
 * worked out from the counts of errors and warnings, and the summary is worded from that status.
 */
#include "check.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>

#include "atomic_file.h"
#include "catalogue_reader.h"
#include "text_file_check.h"

namespace tool {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t PICTURE_BYTES = 256000;
constexpr std::size_t MAP_BYTES = 65536;

// Where the map is drawn and where the pointer can go on the browser screen.
constexpr int MAP_LEFT = 1, MAP_RIGHT = 230, MAP_TOP = 30, MAP_BOTTOM = 259;
// The pointer stops at y 250 although the map is drawn down to 259, so an outline with its top at
// 253 or lower on the screen lies on the map and still cannot be clicked.
constexpr int POINTER_LEFT = 1, POINTER_RIGHT = 600, POINTER_TOP = 22, POINTER_BOTTOM = 250;

// Entry k names bounds()[k] of a rectangle, so the two orders must stay the same.
const char* const BOUND_NAMES[4] = {"top", "left", "bottom", "right"};

std::string in_quotes(const std::string& s) {
    return "'" + s + "'";
}

std::string lower(std::string s) {
    // tolower is undefined for negative values, and plain char may be negative for bytes above
    // 127; hence the unsigned char parameter.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Whether any pointer position selects the place: the map click's hit test, in
// 16-bit unsigned arithmetic, over where the pointer can go.
bool responds(const Rectangle& r) {
    auto inside = [](std::int16_t low, std::int16_t high, int from, int to) {
        // Both tests are strict: low 10 and high 20 give the bounds 7 and 22, so v from 8 to 21 is
        // inside. Low 2 gives -1, which as an unsigned 16-bit number is 65535, and then no v is
        // inside.
        const auto lower_bound = static_cast<std::uint16_t>(low - 3);
        const auto upper_bound = static_cast<std::uint16_t>(high + 2);
        for (int v = from; v <= to; ++v) {
            if (lower_bound < v && v < upper_bound) {
                return true;
            }
        }
        return false;
    };
    // The axes are independent, so a place responds exactly when some x and some y each pass.
    return inside(r.left, r.right, POINTER_LEFT, POINTER_RIGHT) &&
           inside(r.top, r.bottom, POINTER_TOP, POINTER_BOTTOM);
}

// Made for a single run, which moves the findings out of keyed_ into the report.
class Checker {
  public:
    explicit Checker(const KioskFiles& files) : files_(files) {}

    CheckReport run() {
        check_fixed_files();
        check_catalogue();
        // Key 0 brings the map's finding ahead of those with a catalogue line. As the sort is
        // stable, it still follows the fixed files, which were added earlier with the same key.
        check_raw_file(0, files_.map, MAP_BYTES, "the map",
                       "the kiosk ends at start with \"Map name error...\"", shown(files_.map), 0);
        // Findings about an entry's files go with the entry's picture line.
        std::stable_sort(keyed_.begin(), keyed_.end(),
                         [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
        for (Keyed& k : keyed_) {
            report_.findings.push_back(std::move(k.finding));
        }
        return report_;
    }

  private:
    struct Keyed {
        int key; // the catalogue line it belongs with; 0 before the catalogue
        Finding finding;
    };

    // Names in messages are paths that can be opened from where the tool runs; for the directory
    // "." the bare name is enough.
    std::string shown(const std::string& name) const {
        return files_.directory == "." ? name : path_of(name);
    }
    std::string path_of(const std::string& name) const {
        return fs::path(name).is_absolute() ? name : (fs::path(files_.directory) / name).string();
    }

    void add(int key, Finding finding) { keyed_.push_back({key, std::move(finding)}); }
    // For findings about the catalogue itself, where the sort key and the line shown are the same.
    void at_line(int line, Severity severity, std::string message) {
        add(line, {shown(files_.catalogue), line, severity, std::move(message)});
    }

    // Gives no value unless the name is a regular file whose size can be read, so a directory
    // counts as missing. The error_code forms keep a file system error from throwing.
    std::optional<std::uintmax_t> size_of(const std::string& name) const {
        std::error_code error;
        const fs::path path = path_of(name);
        if (!fs::is_regular_file(path, error)) {
            return std::nullopt;
        }
        const auto size = fs::file_size(path, error);
        return error ? std::nullopt : std::optional(size);
    }

    // A file like the missing one that does exist: names differ in case or blanks.
    std::string hint_for(const std::string& name) const {
        const fs::path path = path_of(name);
        const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
        const std::string wanted = path.filename().string();
        // Blanks, tabs and carriage returns around the wanted name are ignored: "Photo.VGA"
        // followed by a carriage return becomes "photo.vga" and finds a file "photo.vga". A name
        // of nothing but blanks becomes empty and matches no file.
        const std::size_t first = wanted.find_first_not_of(" \t\r");
        const std::size_t last = wanted.find_last_not_of(" \t\r");
        const std::string trimmed =
            first == std::string::npos ? "" : lower(wanted.substr(first, last - first + 1));
        std::error_code error;
        // A folder that cannot be read ends the loop through error; the finding then simply
        // carries no hint.
        for (fs::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            const std::string candidate = it->path().filename().string();
            // The exact name can turn up here when it is a directory, since size_of accepts only
            // regular files; it would be no help as a hint.
            if (candidate != wanted && lower(candidate) == trimmed) {
                return " (there is " + in_quotes(candidate) +
                       ": names must match exactly, case and blanks included)";
            }
        }
        return "";
    }

    // key decides where the finding is sorted, while file and line are what it shows. A missing
    // file is an error because the kiosk ends; a wrong size is a warning because it runs on.
    void check_raw_file(int key, const std::string& name, std::size_t bytes,
                        const std::string& what, const std::string& missing_effect,
                        const std::string& file, int line) {
        const auto size = size_of(name);
        const std::string described = what + " " + in_quotes(name);
        if (!size) {
            add(key, {file, line, Severity::error,
                      described + " is missing" + hint_for(name) + ": " + missing_effect});
        } else if (*size != bytes) {
            add(key, {file, line, Severity::warning,
                      described + " is " + std::to_string(*size) + " bytes, not " +
                          std::to_string(bytes) +
                          (*size < bytes
                               ? ": the kiosk shows undefined pixels for the rest"
                               : ": the kiosk reads only the first " + std::to_string(bytes))});
        }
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

    void check_catalogue() {
        const std::string& name = files_.catalogue;
        if (!size_of(name)) {
            add(0, {shown(name), 0, Severity::error,
                    "the catalogue is missing" + hint_for(name) +
                        ": the kiosk ends with \"Image.txt file error...\""});
            // Entries and places stay 0 in the report; the fixed files and the map are still
            // checked.
            return;
        }
        const CatalogueReading reading =
            read_catalogue(read_whole_file(path_of(name)), shown(name));
        for (const Finding& f : reading.findings) {
            // Keyed by their own line, the reader's findings mix in order with those about the
            // entries' files.
            add(f.line, f);
        }
        // Must be complete before check_places, which keeps pointers to its elements.
        entries_ = reading.entries;
        report_.entries = static_cast<int>(entries_.size());
        for (const CatalogueEntry& e : entries_) {
            check_entry_files(e);
        }
        check_places();
    }

    void check_entry_files(const CatalogueEntry& e) {
        const int line = e.picture_line;
        const std::string entry = "entry " + std::to_string(e.number);
        const std::string picture = e.picture_file();
        const std::string text = e.text_file();
        // back() is undefined on an empty string, so emptiness is tested first.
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
            // Must stay behind the test for an empty name: there find_last_of gives npos and
            // size() - 1 wraps to the same value, which would count as a blank at the end.
            if (picture.find_first_of(" \t") == 0 ||
                picture.find_last_of(" \t") == picture.size() - 1) {
                at_line(line, Severity::warning,
                        "the picture name " + in_quotes(picture) +
                            " begins or ends with a blank, which is part of the name");
            }
            // insert reports whether the name is new, so a picture shared by several entries is
            // checked once and its findings go to the first of them.
            if (checked_pictures_.insert(picture).second) {
                check_raw_file(line, picture, PICTURE_BYTES, "the picture",
                               "the kiosk ends with \"Image name error\" when it comes to " + entry,
                               shown(files_.catalogue), line);
            }
        }
        // Also reached when the picture name is empty. A text shared by several entries is
        // reported at the first one only.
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
            // The finding keeps its place in the text file but is sorted by the entry's picture
            // line.
            add(line, std::move(f));
        }
    }

    void check_place(const CatalogueEntry& e) {
        const Rectangle& r = e.rectangle;
        const int line = e.rectangle_line;
        // The three tests of this method do not exclude each other, so one rectangle can bring
        // several warnings.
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

    // Each place that shares a bound is named, up to a few; then they are counted.
    void check_shared_bounds(const CatalogueEntry& e,
                             const std::vector<const CatalogueEntry*>& places) {
        constexpr int NAMED = 3;
        int sharing = 0;
        for (const CatalogueEntry* p : places) {
            std::string shared;
            int count = 0;
            for (int k = 0; k < 4; ++k) {
                // Only like sides are compared: a left equal to another place's right does not
                // count. One match is enough, and since the rectangles in places all differ from
                // this one, at most three sides match.
                if (p->rectangle.bounds()[k] == e.rectangle.bounds()[k]) {
                    // Joins the matches in the order of BOUND_NAMES, for example "top 40 and left
                    // 10".
                    shared += std::string(count++ == 0 ? "" : " and ") + BOUND_NAMES[k] + " " +
                              std::to_string(e.rectangle.bounds()[k]);
                }
            }
            // sharing goes up only when a bound matches, and goes on counting past NAMED: with
            // five such places three are named and the warning after the loop says 2 more.
            if (count > 0 && ++sharing <= NAMED) {
                at_line(e.rectangle_line, Severity::warning,
                        "the place " + e.rectangle.text() + " shares its " + shared +
                            " with the place " + p->rectangle.text() + " of entry " +
                            std::to_string(p->number) + " (line " +
                            std::to_string(p->rectangle_line) +
                            "): while either is current, the other cannot be chosen on the map");
            }
        }
        if (sharing > NAMED) {
            at_line(e.rectangle_line, Severity::warning,
                    "the place " + e.rectangle.text() + " shares bounds with " +
                        std::to_string(sharing - NAMED) + " more earlier places");
        }
    }

    void check_places() {
        // The pointers lead into entries_, which must not change while they are in use.
        std::vector<const CatalogueEntry*> places; // the first entry of each rectangle
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const CatalogueEntry& e = entries_[i];
            const bool continues_run = i > 0 && entries_[i - 1].rectangle == e.rectangle;
            if (!continues_run) {
                // Counts runs, not different rectangles: A, A, B, A are three places, though the
                // list holds only two.
                ++report_.places;
            }
            const auto earlier = std::find_if(places.begin(), places.end(), [&](const auto* p) {
                return p->rectangle == e.rectangle;
            });
            if (earlier == places.end()) {
                check_place(e);
                // Comes before the push_back, or the place would be found to share all its bounds
                // with itself.
                check_shared_bounds(e, places);
                // Later entries with this rectangle are measured against this one, so the outline
                // is checked once however often it comes back.
                places.push_back(&e);
            } else if (!continues_run) {
                // Only the entry that starts a returning run is reported; those that follow it
                // directly pass without a finding.
                const std::string first = std::to_string((*earlier)->number);
                at_line(e.rectangle_line, Severity::warning,
                        "entry " + std::to_string(e.number) + " has the rectangle of entry " +
                            first + " (line " + std::to_string((*earlier)->rectangle_line) +
                            ") with other entries between: a click on the map opens entry " +
                            first +
                            " and Previous/Next Image do not reach this one; only the attract "
                            "show shows it");
            }
        }
    }

    // Kept by reference, so the caller's files must outlive the Checker.
    const KioskFiles& files_;
    CheckReport report_;
    std::vector<Keyed> keyed_;
    std::vector<CatalogueEntry> entries_;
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
    // Whatever is not an error counts as a warning, so the two numbers add up to all findings.
    return static_cast<int>(findings.size()) - errors();
}

CheckReport check_kiosk(const KioskFiles& files) {
    return Checker(files).run();
}

int exit_status(const CheckReport& report) {
    // One error outweighs any number of warnings.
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
    // Taking the words from exit_status keeps the last line in step with the status that the check
    // command returns.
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
