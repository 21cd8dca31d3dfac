#include "content/catalogue_reader.h"
#include "support/counted.h"

#include <algorithm>
#include <optional>

#include "content/kiosk_text.h"
#include "kiosk_format/catalogue_format.h"
#include "kiosk_format/exits.h"
#include "text/text_cp437.h"

namespace tool {

namespace {

constexpr int CATALOGUE_READ = CATALOGUE_READ_CHARACTERS;
const std::string REFUSED =
    std::string("the kiosk refuses the catalogue with \"") + EXIT_CATALOGUE_ERROR.message + "\"";

// For quoting in messages only: it drops one '\n' at most, and the stored texts keep theirs.
std::string without_line_end(const std::string& text) {
    return !text.empty() && text.back() == '\n' ? text.substr(0, text.size() - 1) : text;
}

// Holds references to the bytes and the name, so both must outlive it. It serves for one run: run
// moves the result out, and the text position is not set back.
class Reader {
  public:
    Reader(const std::string& bytes, const std::string& name)
        : bytes_(bytes), text_(bytes), name_(name) {}

    CatalogueReading run() {
        read();
        return std::move(result_);
    }

  private:
    void report(int line, Severity severity, std::string message) {
        result_.findings.push_back({name_, line, severity, std::move(message)});
    }

    // The kiosk's next line read.
    std::optional<TextPiece> read_line() {
        auto piece = text_.read(CATALOGUE_READ);
        if (!piece) {
            return piece;
        }
        // A full piece without a line end was cut at the read limit; a shorter one stopped because
        // the text did. The next piece of a cut line has the same line number, which is remembered
        // so that the line is reported once.
        if (!piece->line_end && static_cast<int>(piece->text.size()) == CATALOGUE_READ) {
            if (piece->line != long_line_reported_) {
                long_line_reported_ = piece->line;
                report(piece->line, Severity::warning,
                       "the line is longer than " + std::to_string(CATALOGUE_LINE_CHARACTERS) +
                           " characters: the kiosk reads its first " +
                           std::to_string(CATALOGUE_READ) +
                           " as one line and the rest as the next, so every later line shifts by "
                           "one");
            }
        } else if (!piece->line_end) {
            // The loss is real for a picture line: "MAP.RAW" without a line end is stored as it
            // is, and picture_file then yields "MAP.RA".
            report(piece->line, Severity::warning,
                   "the last line has no line end: the kiosk takes its last character for the "
                   "line end");
        }
        // Comes after the tests above, which need the piece at its full length. The cut takes the
        // line end away too, so the name loses one more character in picture_file.
        if (const auto nul = piece->text.find('\0'); nul != std::string::npos) {
            report(piece->line, Severity::warning,
                   "a NUL byte: the kiosk reads the line only up to it");
            piece->text.resize(nul);
        }
        return piece;
    }

    // Reports at most one oddity of a field, the gravest first, and returns the value in every
    // case, since the kiosk also carries on with it. "12abc" gives 12 and a warning about "abc".
    std::int16_t read_field(const std::string& field, const char* name, int line) {
        const KioskNumber number = read_kiosk_number(field);
        const std::string shown =
            std::string("the ") + name + " " + cp437_in_quotes(without_line_end(field));
        if (!number.digits) {
            report(line, Severity::warning, shown + " is not a number: it reads as 0");
        } else if (!number.fits) {
            report(line, Severity::warning,
                   shown + " does not fit 16 bits: it reads as " + std::to_string(number.value));
        } else if (!number.rest.empty()) {
            report(line, Severity::warning,
                   shown + " reads as " + std::to_string(number.value) + "; " +
                       cp437_in_quotes(number.rest) + " is ignored");
        }
        return number.value;
    }

    // Records the refusal but does not stop the reading: each caller has to return after it. The
    // finding is built here and not by report, which does not set the last two members.
    void refuse(int line, const std::string& why) {
        // The kiosk reads its whole catalogue at start.
        result_.findings.push_back(
            {name_, line, Severity::error, why + ": " + REFUSED, FindingKind::general, true});
        result_.refused = true;
    }

    void ends_early(const std::string& missing) {
        std::string why = "the file ends before " + missing;
        if (text_.ended_by_ctrl_z()) {
            why += " (a Ctrl-Z on line " + std::to_string(text_.line()) + " ends it)";
        }
        refuse(text_.line(),
               why + "; line 1 asks for " + counted(result_.last_entry + 1, "entry", "entries"));
    }

    // Splits the line from the right at its last three commas; false when the kiosk
    // refuses it.
    bool read_rectangle(const std::string& text, int line, Rectangle& r) {
        const auto commas = std::count(text.begin(), text.end(), ',');
        if (commas < 3) {
            refuse(line, "the rectangle line " + cp437_in_quotes(without_line_end(text)) +
                             " has fewer than three commas");
            return false;
        }
        std::string rest = text;
        std::int16_t fields[3];
        const char* names[3] = {"right", "bottom", "left"};
        // Each turn cuts the last field off rest. "5,10,20,30" gives right 30, bottom 20, left 10
        // and leaves "5" for top. The line end goes with the first field cut, right.
        for (int k = 0; k < 3; ++k) {
            const auto comma = rest.rfind(',');
            fields[k] = read_field(rest.substr(comma + 1), names[k], line);
            rest.resize(comma);
        }
        // With extra fields, rest still has commas: "5,7,8,10,20,30" leaves "5,7,8" here, of which
        // "7,8" is reported as ignored and "5" kept. The message must be built before rest is
        // shortened.
        if (commas > 3) {
            report(line, Severity::warning,
                   "more than four fields: the kiosk takes top from the first and left, bottom "
                   "and right from the last three; " +
                       cp437_in_quotes(rest.substr(rest.find(',') + 1)) + " is ignored");
            rest.resize(rest.find(','));
        }
        r.top = read_field(rest, "top", line);
        r.right = fields[0];
        r.bottom = fields[1];
        r.left = fields[2];
        return true;
    }

    void read() {
        const auto first = read_line();
        if (!first) {
            refuse(1, "the catalogue is empty");
            return;
        }
        // A first line that is not a number reads as 0, which is a valid count: the kiosk then
        // expects one entry.
        result_.last_entry = read_field(first->text, "number of the last entry", first->line);
        if (result_.last_entry < 0) {
            refuse(first->line, "the number of the last entry is " +
                                    std::to_string(result_.last_entry) + ", below 0");
            return;
        }
        // The bound is included: a last entry of 2 means entries 0, 1 and 2, on six lines after
        // the first. n is an int because it must be able to pass 32767 for the loop to end.
        for (int n = 0; n <= result_.last_entry; ++n) {
            const auto rectangle = read_line();
            if (!rectangle) {
                ends_early("the rectangle line of entry " + std::to_string(n));
                return;
            }
            // Stays local until both lines are read, so a file that ends between them leaves no
            // half-filled entry in the result. The 0 is the picture line, filled in below.
            CatalogueEntry entry{n, rectangle->line, 0, {}, ""};
            if (!read_rectangle(rectangle->text, rectangle->line, entry.rectangle)) {
                return;
            }
            const auto picture = read_line();
            if (!picture) {
                ends_early("the picture line of entry " + std::to_string(n));
                return;
            }
            entry.picture_line = picture->line;
            // Kept with its line end, because the names are derived by counting characters from
            // the end of the slot.
            entry.slot = picture->text;
            result_.entries.push_back(entry);
        }
        read_rest();
    }

    // Reads from text_ directly and not through read_line, so lines that the kiosk never reaches
    // get no warnings about their length or NUL bytes. Blank lines are passed over, and the first
    // one with content is reported for all that follow.
    void read_rest() {
        while (const auto piece = text_.read(CATALOGUE_READ)) {
            if (piece->text.find_first_not_of(" \t\r\n") != std::string::npos) {
                report(piece->line, Severity::warning,
                       "this line and those after it are not read: line 1 says the last entry is " +
                           std::to_string(result_.last_entry) + ", that is " +
                           counted(result_.last_entry + 1, "entry", "entries"));
                return;
            }
        }
        const std::size_t after = text_.bytes_after_ctrl_z();
        // Looks at the tail of the raw bytes, which the text reader does not deliver. Further
        // Ctrl-Z characters count as blank, so a file padded with them brings no warning.
        if (after > 0 && bytes_.substr(bytes_.size() - after).find_first_not_of(" \t\r\n\x1A") !=
                             std::string::npos) {
            report(text_.line(), Severity::warning,
                   "a Ctrl-Z ends the file here: what follows it is not read");
        }
    }

    const std::string& bytes_;
    KioskTextReader text_;
    const std::string& name_;
    CatalogueReading result_;
    int long_line_reported_ = 0;
};

} // namespace

std::string Rectangle::text() const {
    return "top " + std::to_string(top) + ", left " + std::to_string(left) + ", bottom " +
           std::to_string(bottom) + ", right " + std::to_string(right);
}

std::string Rectangle::pixels() const {
    return "x " + std::to_string(left) + "-" + std::to_string(right) + ", y " +
           std::to_string(top) + "-" + std::to_string(bottom);
}

// "MAP.RAW" and its '\n' give "MAP.RAW". The last character goes whatever it is, as in the kiosk.
std::string CatalogueEntry::picture_file() const {
    return slot.empty() ? "" : slot.substr(0, slot.size() - 1);
}

// The name the kiosk's information panel opens.
std::string CatalogueEntry::text_file() const {
    // The name is derived from the slot and not from picture_file, since the line end is counted
    // among the characters replaced: in "MAP.RAW" with its '\n' the last four are "RAW" and the
    // '\n', and "MAP.txt" results.
    char name[TEXT_NAME_BYTES];
    derive_text_name(slot.c_str(), name);
    return name;
}

// A refused catalogue is no exception here: callers have to look at refused before they rely on
// entries being complete.
CatalogueReading read_catalogue(const std::string& bytes, const std::string& name) {
    return Reader(bytes, name).run();
}

} // namespace tool
