/*
 * Reads a text file the way the panel lists it, in pieces of at most PANEL_PIECE_CHARACTERS, and
 * turns what would go wrong into findings. check_text_file decides once whether the whole file is
 * UTF-8, joins the pieces back into lines by their line number and passes a finished line to
 * check_line_bytes. The count of pieces serves the check on rows, the joined lines serve the
 * checks on length and bytes.
 */
#include "content/text_file_check.h"
#include "support/counted.h"

#include <cstdio>

#include "content/kiosk_text.h"
#include "platform/code_page_437.h"
#include "text/text_cp437.h"

namespace tool {

namespace {

// The caller keeps at + length within text; there is no check here. The bytes C3 A9 give "C3 A9",
// with a space before the second and later ones.
std::string hex_bytes(const std::string& text, std::size_t at, int length) {
    std::string out;
    for (int k = 0; k < length; ++k) {
        // Four characters just hold " C4" and the terminating zero. Without the cast below, a byte
        // above 127 would be sign-extended where char is signed and not print as two digits.
        char buffer[4];
        std::snprintf(buffer, sizeof buffer, "%s%02X", k == 0 ? "" : " ",
                      static_cast<unsigned char>(text[at + static_cast<std::size_t>(k)]));
        out += buffer;
    }
    return out;
}

bool box_drawing(unsigned char b) {
    return b >= 0xB0 && b <= 0xDF;
}

// Whether the file reads as UTF-8 rather than code page 437: all its bytes above 127
// make UTF-8 sequences, and not every sequence is just a run of box-drawing
// characters, which in code page 437 often happen to make one ("─┐" is C4 BF).
bool written_in_utf8(const std::string& bytes) {
    // Becomes true at the first byte of a sequence outside B0 to DF. "é" is C3 A9 and sets it
    // through A9, while C4 BF leaves it false. A file of plain ASCII never sets it and so counts
    // as code page 437.
    bool letters = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            continue;
        }
        const int length = pc::utf8_sequence_length(bytes, i, nullptr);
        // One byte above 127 that starts no sequence settles it for the whole file.
        if (length == 0) {
            return false;
        }
        for (int k = 0; k < length; ++k) {
            letters = letters || !box_drawing(static_cast<unsigned char>(bytes[i + k]));
        }
        // The loop's own ++i takes the last step past the sequence.
        i += static_cast<std::size_t>(length) - 1;
    }
    return letters;
}

// What the bytes of one line will look like that are not plain code page 437 text.
void check_line_bytes(const std::string& name, int line, const std::string& text, bool utf8_file,
                      std::vector<Finding>& findings) {
    // These flags limit a line to one finding of each sort, however often the byte occurs in it.
    bool utf8 = false;
    bool nul = false;
    bool tab = false;
    bool carriage_return = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        char32_t c = 0;
        // The bytes are tried as UTF-8 only if the whole file passed as such, so box drawing in a
        // code page 437 file is not reported.
        if (const int length = utf8_file ? pc::utf8_sequence_length(text, i, &c) : 0;
            length > 0 && !utf8) {
            utf8 = true;
            const std::string bytes = text.substr(i, static_cast<std::size_t>(length));
            findings.push_back({name, line, Severity::warning,
                                "'" + utf8_of(c) + "' is written in UTF-8 (bytes " +
                                    hex_bytes(text, i, length) + "): the kiosk shows '" +
                                    cp437_to_utf8(bytes) +
                                    "'; convert the file with 'vgakiosk-tool text'"});
        } else if (b == 0 && !nul) {
            nul = true;
            findings.push_back({name, line, Severity::warning,
                                "a NUL byte: the panel shows nothing of this line after it"});
        } else if (b == '\t' && !tab) {
            tab = true;
            findings.push_back({name, line, Severity::warning,
                                "a tab: the panel has no tab stops and shows it as '\u25CB'"});
        } else if (b == '\r' && !carriage_return && i + 1 < text.size()) {
            carriage_return = true;
            findings.push_back(
                {name, line, Severity::warning,
                 "a carriage return without a newline: the panel goes back to the start of "
                 "the row and writes over it"});
        }
    }
}

} // namespace

std::vector<Finding> check_text_file(const std::string& name, const std::string& bytes) {
    std::vector<Finding> findings;
    KioskTextReader reader(bytes);
    const bool utf8_file = written_in_utf8(bytes);
    int pieces = 0;
    // 0 stands for "no line read yet", and end_line reports nothing for it.
    int line = 0;
    std::string line_text; // the line's characters without its line end
    bool too_many_reported = false;

    // Uses line and line_text together, so it has to run before line moves on to the next number.
    auto end_line = [&] {
        const int length = static_cast<int>(line_text.size());
        // Equality counts too: a line that fills a piece exactly leaves its line end to a piece of
        // its own, which takes up a row.
        if (line > 0 && length >= PANEL_PIECE_CHARACTERS) {
            findings.push_back(
                {name, line, Severity::warning,
                 "the line has " + std::to_string(length) + " characters: the panel shows " +
                     std::to_string(PANEL_PIECE_CHARACTERS) + " on a row and " +
                     (length == PANEL_PIECE_CHARACTERS ? std::string("leaves the next row empty")
                                                       : "the rest on the next")});
        }
        if (line > 0) {
            check_line_bytes(name, line, line_text, utf8_file, findings);
        }
        line_text.clear();
    };

    while (const auto piece = reader.read(PANEL_PIECE_CHARACTERS)) {
        if (piece->line != line) {
            end_line();
            line = piece->line;
        }
        ++pieces;
        // Rows are counted in pieces, not lines: a line cut in two uses two rows. The finding
        // names the line of the first piece that no longer fits.
        if (pieces == PANEL_ROWS + 1 && !too_many_reported) {
            too_many_reported = true;
            findings.push_back({name, piece->line, Severity::warning,
                                "the panel shows " + std::to_string(PANEL_ROWS) +
                                    " rows: this row and everything after it are not shown"});
        }
        // A piece without a line end is kept whole, and the next piece of the same line is
        // appended to it.
        line_text += piece->line_end ? piece->text.substr(0, piece->text.size() - 1) : piece->text;
    }
    // No further piece comes to close the last line, so it is closed here.
    end_line();
    // A file that starts with Ctrl-Z and has bytes after it is not called empty; the finding below
    // covers it.
    if (pieces == 0 && reader.bytes_after_ctrl_z() == 0) {
        findings.push_back(
            {name, 0, Severity::warning, "the file is empty: the panel stays empty"});
    }
    if (const std::size_t after = reader.bytes_after_ctrl_z(); after > 0) {
        findings.push_back({name, reader.line(), Severity::warning,
                            "a Ctrl-Z ends the text here: the " +
                                counted(static_cast<long long>(after), "byte", "bytes") +
                                " after it " + (after == 1 ? "is" : "are") + " not shown"});
    }
    return findings;
}

} // namespace tool
