/*
 * Foretells what the kiosk will meet at start and while browsing, and gathers findings instead of
 * stopping at the first problem. One object makes a single pass: the fixed files, then the
 * catalogue and the pictures and texts its entries name, then the map and the adapter argument.
 * Findings are collected with a sort key and put in report order at the end, so the order of the
 * checks need not be the order of the report. Sets of names already seen keep a file shared by
 * several entries from being judged again. The counts, exit status and closing line are derived
 * from the finished findings.
 */
#include "content/check.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <system_error>

#include "content/catalogue_reader.h"
#include "content/place_checks.h"
#include "content/raw_file_sniffing.h"
#include "content/raw_files.h"
#include "content/text_file_check.h"
#include "image/palette.h"
#include "kiosk_format/adapters.h"
#include "kiosk_format/colours.h"
#include "kiosk_format/exits.h"
#include "kiosk_format/files.h"
#include "platform/dos_names.h"
#include "support/atomic_file.h"
#include "support/counted.h"
#include "text/text_cp437.h"

namespace tool {

namespace fs = std::filesystem;

namespace {

const std::size_t MAP_BYTES = raw_format(RawKind::map).bytes();
// The colour cube's entry that Paradise and ATI show black once the browser's mode
// set has cleared it, since their picture modes keep the DAC.
constexpr std::uint8_t BLACKED_OUT_COLOUR = BLACKED_OUT_CUBE_COLOUR;

// The cast to unsigned char matters: a CP437 letter above 127 is negative where char is signed,
// and std::tolower is undefined for such values.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// How a catalogue name reaches outside the kiosk's directory, or empty: a copy of
// that directory alone (to another machine, into a web site) leaves the file behind.
std::string reach_outside(const std::string& name) {
    // The drive test comes first, so C:\maps\a.raw is said to name a drive, and C:a.raw, which has
    // no leading slash, is caught too. The name must not be empty, since front() is read next;
    // check_entry_files calls this with a non-empty picture name.
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
        return "names a drive";
    }
    if (name.front() == '/' || name.front() == '\\') {
        return "is an absolute path";
    }
    std::size_t from = 0;
    // Walks the parts between slashes of either kind. In "a/../b" the part at 2 is "..", which
    // matches; "a..b" is a single part and does not. When no slash follows, end is clamped to the
    // name's size, so from becomes size + 1 and the loop ends.
    while (from <= name.size()) {
        const std::size_t end = std::min(name.find_first_of("/\\", from), name.size());
        if (name.compare(from, end - from, "..") == 0 && end - from == 2) {
            return "climbs out with '..'";
        }
        from = end + 1;
    }
    return "";
}

// Good for one run: run moves the findings out of keyed_, and the sets remember what was seen. The
// caller's KioskFiles is held by reference and must outlive the object.
class Checker {
  public:
    explicit Checker(const KioskFiles& files) : files_(files) {}

    // The map and the adapter are checked last but carry key 0, so sorting lifts them above the
    // findings for catalogue lines, just behind those of the fixed files.
    CheckReport run() {
        check_fixed_files();
        check_catalogue();
        check_raw_file(0, files_.map, MAP_BYTES, "the map",
                       "the kiosk ends at start with \"" +
                           std::string(EXIT_MAP_NAME_ERROR.message) + "\"",
                       shown(files_.map), 0, "--kind map ", true);
        check_adapter();
        // Findings about an entry's files go with the entry's picture line.
        std::stable_sort(keyed_.begin(), keyed_.end(),
                         [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
        // The sort is stable because equal keys must keep the order of adding: for one line, first
        // what the catalogue reader said, then the entry's files, then its places.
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

    // The form used in messages: UTF-8 instead of CP437, with the directory in front unless that
    // is ".". With directory "demo", "map.raw" is shown as "demo/map.raw".
    std::string shown(const std::string& name) const {
        const std::string utf8 = cp437_to_utf8(name);
        return files_.directory == "." ? utf8 : path_of(utf8);
    }
    std::string path_of(const std::string& name) const {
        return fs::path(name).is_absolute() ? name : (fs::path(files_.directory) / name).string();
    }

    void add(int key, Finding finding) { keyed_.push_back({key, std::move(finding)}); }
    // For findings about the catalogue itself, where the line printed and the sort key are the
    // same number.
    void at_line(int line, Severity severity, std::string message,
                 FindingKind kind = FindingKind::general) {
        add(line, {shown(files_.catalogue), line, severity, std::move(message), kind});
    }

    // The file that the kiosk opens for name, found as DOS finds it; empty when there
    // is none. Names that match it as well, differing only in case, are reported once,
    // with the finding's file and line.
    std::string located(const std::string& name, int key, const std::string& file, int line) {
        const pc::DosLookup found = pc::look_up_as_dos(name, files_.directory);
        // The set is touched only when there are alternatives, so a name used several times gets
        // one warning, placed with its first use. Spelling is compared exactly: A.RAW and a.raw
        // count as two names here.
        if (!found.passed_over.empty() && reported_alternatives_.insert(name).second) {
            // Turns a path from the lookup back into the form the catalogue uses, relative to the
            // kiosk's directory, unless the name itself is absolute.
            auto as_named = [&](const std::string& path) {
                return cp437_in_quotes(
                    fs::path(name).is_absolute()
                        ? path
                        : fs::path(path).lexically_relative(files_.directory).string());
            };
            std::string others;
            for (const std::string& other : found.passed_over) {
                others += (others.empty() ? "" : ", ") + as_named(other);
            }
            add(key, {file, line, Severity::warning,
                      "several files match " + cp437_in_quotes(name) +
                          " ignoring case: the kiosk opens " + as_named(found.path) +
                          ", the first in byte order, not " + others});
        }
        return found.path;
    }

    static std::optional<std::uintmax_t> size_of(const std::string& path) {
        // The error_code overloads turn a path that cannot be examined into "no size" instead of
        // an exception. A directory that bears the name has no size either, so callers report the
        // file as missing.
        std::error_code error;
        if (path.empty() || !fs::is_regular_file(path, error)) {
            return std::nullopt;
        }
        const auto size = fs::file_size(path, error);
        return error ? std::nullopt : std::optional(size);
    }

    // A file like the missing one that does exist: the names differ in blanks (and
    // perhaps case, which alone would not have kept the kiosk from finding it).
    std::string hint_for(const std::string& name) const {
        // The search is in the folder the name points into, which may lie below the kiosk's
        // directory. The first match in the directory's own, unspecified order is returned.
        const fs::path path = path_of(name);
        const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
        const std::string wanted = path.filename().string();
        // "Town.raw " and "town.raw" both become "town.raw" here. A name made of blanks alone
        // becomes empty, where substr would otherwise start at npos and throw.
        auto trimmed = [](const std::string& s) {
            const std::size_t first = s.find_first_not_of(" \t\r");
            const std::size_t last = s.find_last_not_of(" \t\r");
            return first == std::string::npos ? "" : lower(s.substr(first, last - first + 1));
        };
        std::error_code error;
        // A folder that is absent or unreadable sets error and yields no hint; increment(error)
        // keeps a failure midway from throwing.
        for (fs::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            const std::string candidate = it->path().filename().string();
            if (candidate != wanted && trimmed(candidate) == trimmed(wanted)) {
                return " (there is " + cp437_in_quotes(candidate) +
                       ": blanks are part of a name and must match)";
            }
        }
        return "";
    }

    // Returns the file found, empty when it is missing.
    std::string check_raw_file(int key, const std::string& name, std::size_t bytes,
                               const std::string& what, const std::string& missing_effect,
                               const std::string& file, int line, const char* kind = "",
                               bool needed_at_start = false) {
        const std::string path = located(name, key, file, line);
        const auto size = size_of(path);
        const std::string described = what + " " + cp437_in_quotes(name);
        if (!size) {
            add(key, {file, line, Severity::error,
                      described + " is missing" + hint_for(name) + ": " + missing_effect,
                      FindingKind::general, needed_at_start});
            return "";
        }
        // The content is examined before the length, so an image file brings advice on converting
        // it rather than a remark about its size, and one that happens to have exactly the raw
        // size is still recognised.
        const std::string head = read_head(path);
        const char* format = bmp_header(head, *size) ? "BMP" : image_format(head);
        if (format != nullptr) {
            const std::string original =
                fs::path(name).replace_extension(image_extension(format)).string();
            add(key, {file, line, Severity::error,
                      described + " is a " + format +
                          " file, not a raw file: the kiosk would show its bytes as pixels. "
                          "Keep it under its own name and convert it: 'mv " +
                          name + " " + original + " && vgakiosk-tool convert " + kind + original +
                          " " + name + "'"});
        } else if (*size != bytes) {
            const std::string probably = probable_content(*size);
            // Where 100 bytes are due, a file of 99 gives "the missing byte" and one of 90 "the
            // missing 10 bytes". For a file that is too long the unsigned subtraction wraps, but
            // the message then takes its other branch and leaves this text unused.
            const std::string missing =
                bytes - *size == 1 ? std::string("the missing byte")
                                   : "the missing " + std::to_string(bytes - *size) + " bytes";
            add(key, {file, line, Severity::warning,
                      described + " is " + std::to_string(*size) + " bytes, not " +
                          std::to_string(bytes) +
                          (probably.empty() ? "" : " (the size of " + probably + ")") +
                          (*size < bytes
                               ? ": the kiosk reads " + missing + " as 0, which shows as colour 0"
                               : ": the kiosk reads only the first " + std::to_string(bytes))});
        }
        // Returned even after a finding about format or size, because the kiosk would still open
        // the file; the caller can go on to examine its pixels.
        return path;
    }

    // Colour 16 of an entry's picture: plain VGA loads the whole cube for each
    // picture, but Paradise and ATI keep the DAC, whose entry 16 the browser's mode
    // set has made black.
    void check_colour_16(int line, const std::string& name, const std::string& path) {
        // At most PICTURE_BYTES are read, so whatever an overlong file holds beyond the picture is
        // not counted.
        std::ifstream in(path, std::ios::binary);
        std::string bytes(PICTURE_BYTES, '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Cut to what was really read, so that the count covers the file's own bytes and not the
        // buffer's filling. A file that cannot be opened leaves nothing to count and brings no
        // warning.
        bytes.resize(static_cast<std::size_t>(in.gcount()));
        const auto pixels = std::count(bytes.begin(), bytes.end(), char(BLACKED_OUT_COLOUR));
        if (pixels == 0) {
            return;
        }
        const auto& cube = cube_palette().colours[BLACKED_OUT_COLOUR].rgb8;
        at_line(line, Severity::warning,
                "the picture " + cp437_in_quotes(name) + " has " + std::to_string(pixels) +
                    (pixels == 1 ? " pixel" : " pixels") + " of colour " +
                    std::to_string(BLACKED_OUT_COLOUR) +
                    ", which adapters 1 and 2 (Paradise, ATI) show black once the "
                    "browser has been shown; adapter 0 (VGA) shows it as (" +
                    std::to_string(cube[0]) + ", " + std::to_string(cube[1]) + ", " +
                    std::to_string(cube[2]) + ")");
    }

    // What the kiosk's third argument selects, read as the kiosk reads it.
    void check_adapter() {
        if (!files_.adapter) {
            return;
        }
        const std::string& text = *files_.adapter;
        const int adapter = adapter_selected(adapter_argument(text.c_str()));
        const char* names[] = {"plain VGA", "Paradise", "ATI"};
        const std::string source = "adapter " + cp437_in_quotes(text);
        // The comparison is with the text as typed, so any spelling but the bare digit is
        // reported, even one that selects the adapter meant. The number also indexes names, so it
        // must lie between 0 and 2.
        if (text != std::to_string(adapter)) {
            add(0, {source, 0, Severity::warning,
                    "the kiosk reads it as " + std::to_string(adapter) + ": " + names[adapter] +
                        " (0 plain VGA, 1 Paradise, 2 ATI)"});
        }
        // One of the two notes is added whichever adapter is selected; being notes, they leave the
        // exit status alone.
        if (adapter == 0) {
            add(0, {source, 0, Severity::note,
                    "on plain VGA the splash and every picture are shown halved, 320x200: only "
                    "every second row and column, so thin lines and small text may vanish; "
                    "adapter 1 or 2 shows them at 640x400"});
        } else {
            add(0, {source, 0, Severity::note,
                    std::string("on ") + names[adapter] +
                        " the splash and every picture are shown at full size, 640x400"});
        }
    }

    void check_fixed_files() {
        struct Fixed {
            const char* name;
            std::size_t bytes;
            const char* what;
        };
        for (const Fixed& f :
             {Fixed{SPLASH_FILE, PICTURE_BYTES, "the splash picture"},
              Fixed{TITLE_STRIP_FILE, raw_format(RawKind::title).bytes(), "the title strip"},
              Fixed{BOTTOM_STRIP_FILE, raw_format(RawKind::bottom).bytes(), "the bottom strip"}}) {
            check_raw_file(0, f.name, f.bytes, f.what,
                           "the kiosk ends at start with \"" +
                               std::string(EXIT_TEXT_ERROR.message) + "\"",
                           shown(f.name), 0, "", true);
        }
    }

    void check_catalogue() {
        const std::string& name = files_.catalogue;
        const std::string path = located(name, 0, shown(name), 0);
        // With no catalogue there are no entries to follow, so entries and places stay 0; run
        // still goes on to the map and the adapter.
        if (!size_of(path)) {
            add(0, {shown(name), 0, Severity::error,
                    "the catalogue is missing" + hint_for(name) + ": the kiosk ends with \"" +
                        EXIT_CATALOGUE_ERROR.message + "\"",
                    FindingKind::general, true});
            return;
        }
        const CatalogueReading reading = read_catalogue(read_whole_file(path), shown(name));
        for (const Finding& f : reading.findings) {
            add(f.line, f);
        }
        // Findings from the reading do not end the check: the entries it did deliver are still
        // followed to their files and compared as places.
        entries_ = reading.entries;
        report_.entries = static_cast<int>(entries_.size());
        for (const CatalogueEntry& e : entries_) {
            check_entry_files(e);
        }
        PlaceFindings places = check_places(shown(name), entries_);
        report_.places = places.places;
        for (Finding& f : places.findings) {
            add(f.line, std::move(f));
        }
    }

    void check_entry_files(const CatalogueEntry& e) {
        const int line = e.picture_line;
        const std::string entry = "entry " + std::to_string(e.number);
        const std::string picture = e.picture_file();
        const std::string text = e.text_file();
        if (!e.slot.empty() && e.slot.back() != '\n') {
            at_line(line, Severity::warning,
                    "without a line end the kiosk opens the picture " + cp437_in_quotes(picture) +
                        " and the text " + cp437_in_quotes(text));
        }
        if (picture.empty()) {
            at_line(line, Severity::error,
                    "the picture line is empty: the kiosk ends with \"" +
                        std::string(EXIT_IMAGE_NAME_ERROR.message) + "\" when it comes to " +
                        entry);
        } else {
            // The empty name has to be dealt with before this: its size() - 1 would wrap to npos
            // and equal the result of a failed find_last_of.
            if (picture.find_first_of(" \t") == 0 ||
                picture.find_last_of(" \t") == picture.size() - 1) {
                at_line(line, Severity::warning,
                        "the picture name " + cp437_in_quotes(picture) +
                            " begins or ends with a blank, which is part of the name");
            }
            if (const std::string reach = reach_outside(picture); !reach.empty()) {
                at_line(line, Severity::warning,
                        "the picture name " + cp437_in_quotes(picture) + " " + reach +
                            ": it reaches outside the kiosk's directory, so a copy of that "
                            "directory alone lacks the picture and its text");
            }
            // A picture named by several entries is opened once, and its findings go with the
            // first of them. The warnings about the name above are repeated, since each of those
            // lines holds the name.
            if (checked_pictures_.insert(picture).second) {
                const std::string path = check_raw_file(
                    line, picture, PICTURE_BYTES, "the picture",
                    "the kiosk ends with \"" + std::string(EXIT_IMAGE_NAME_ERROR.message) +
                        "\" when it comes to " + entry,
                    shown(files_.catalogue), line);
                if (!path.empty()) {
                    check_colour_16(line, picture, path);
                }
            }
        }
        // Kept apart from the pictures because different picture names can share a text: plan.raw
        // and plan.img both lead to plan.txt. An empty picture line comes through here as well.
        if (!checked_texts_.insert(text).second) {
            return;
        }
        const std::string text_path = located(text, line, shown(files_.catalogue), line);
        if (!size_of(text_path)) {
            // Entry 0's text is listed in the first browser.
            add(line,
                {shown(files_.catalogue), line, Severity::error,
                 "the text file " + cp437_in_quotes(text) +
                     " (the picture name with \"txt\" for its last 3 characters) is "
                     "missing" +
                     hint_for(text) + ": the kiosk ends with \"" + EXIT_TEXT_FILE_ERROR.message +
                     "\" when " + entry + " is chosen" + (e.number == 0 ? ", at start" : ""),
                 FindingKind::general, e.number == 0});
            return;
        }
        // These findings keep the text file's own name and line, but are sorted under the entry's
        // picture line, beside the entry that uses the text.
        for (Finding& f : check_text_file(shown(text), read_whole_file(text_path))) {
            add(line, std::move(f));
        }
    }

    const KioskFiles& files_;
    CheckReport report_;
    std::vector<Keyed> keyed_;
    std::vector<CatalogueEntry> entries_;
    std::set<std::string> checked_pictures_;
    std::set<std::string> checked_texts_;
    std::set<std::string> reported_alternatives_;
};

} // namespace

int CheckReport::errors() const {
    return static_cast<int>(std::count_if(findings.begin(), findings.end(), [](const Finding& f) {
        return f.severity == Severity::error;
    }));
}

bool CheckReport::fails_to_start() const {
    return std::any_of(findings.begin(), findings.end(), [](const Finding& f) {
        return f.severity == Severity::error && f.stops_start;
    });
}

int CheckReport::warnings() const {
    return static_cast<int>(std::count_if(findings.begin(), findings.end(), [](const Finding& f) {
        return f.severity == Severity::warning;
    }));
}

CheckReport check_kiosk(const KioskFiles& files) {
    return Checker(files).run();
}

int exit_status(const CheckReport& report) {
    // Errors outrank warnings: one error and five warnings give 2.
    return report.errors() > 0 ? 2 : report.warnings() > 0 ? 1 : 0;
}

std::string summary(const KioskFiles& files, const CheckReport& report) {
    std::string text = files.catalogue + ": " + counted(report.entries, "entry", "entries") + ", " +
                       counted(report.places, "place", "places") + "; " +
                       counted(report.errors(), "error", "errors") + ", " +
                       counted(report.warnings(), "warning", "warnings") + ": ";
    // Status 2 covers two outcomes, which fails_to_start tells apart: a missing text of entry 0
    // stops the start, while that of entry 3 ends the kiosk only when the entry is chosen.
    switch (exit_status(report)) {
    case 0:
        return text + "the kiosk will run cleanly";
    case 1:
        return text + "the kiosk will run, with the surprises above";
    default:
        return text + (report.fails_to_start() ? "the kiosk will not start"
                                               : "the kiosk will run, with the faults above");
    }
}

} // namespace tool
