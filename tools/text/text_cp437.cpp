/*
 * Converts text between UTF-8 and code page 437, and words a note on the characters replaced on
 * the way. utf8_to_cp437 offers each decoded character to unicode_to_cp437, then to plain_form,
 * and writes '?' with an entry in problems for what neither knows. Bad input therefore does not
 * stop the conversion; the caller has to look at problems. Both directions rest on
 * pc::cp437_character, which the reverse table is built from on first use.
 */
#include "text/text_cp437.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "platform/code_page_437.h"

namespace tool {

namespace {

constexpr std::uint8_t TAB = 0x09;
constexpr std::uint8_t CTRL_Z = 0x1A;

const std::map<char32_t, std::uint8_t>& reverse_table() {
    static const std::map<char32_t, std::uint8_t> table = [] {
        std::map<char32_t, std::uint8_t> t;
        // Starts at 1, so that no character is turned into a NUL byte.
        for (int b = 1; b < 256; ++b) {
            // Line ends, the tab and Ctrl-Z do not show their glyphs in a text file.
            if (b == TAB || b == '\n' || b == '\r' || b == CTRL_Z) {
                // A character found only at one of these bytes gets no entry; writing the byte
                // would break the line or end the text instead of drawing the glyph.
                continue;
            }
            // emplace keeps the entry that is there: if two bytes gave the same character, the
            // lower would win, and the additions below cannot displace a character of the set
            // itself.
            t.emplace(pc::cp437_character(static_cast<std::uint8_t>(b)),
                      static_cast<std::uint8_t>(b));
        }
        // Letters that share a glyph with one of the set.
        t.emplace(0x03B2, 0xE1); // beta, drawn as sharp s
        t.emplace(0x03BC, 0xE6); // mu
        t.emplace(0x2126, 0xEA); // ohm sign
        t.emplace(0x2208, 0xEE); // element of
        return t;
    }();
    return table;
}

// Plain forms of typographic characters that word processors put in.
const char* plain_form(char32_t c) {
    switch (c) {
    case 0x2018:
    case 0x2019:
    case 0x201A:
    case 0x201B:
    case 0x2032:
        return "'";
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x201F:
    case 0x2033:
        return "\"";
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2013:
    case 0x2014:
    case 0x2212:
        return "-";
    case 0x2026:
        return "...";
    case 0x2039:
        return "<";
    case 0x203A:
        return ">";
    case 0x2044:
        return "/";
    case 0x02BC:
        return "'";
    case 0x2000:
    case 0x2001:
    case 0x2002:
    case 0x2003:
    case 0x2004:
    case 0x2005:
    case 0x2006:
    case 0x2007:
    case 0x2008:
    case 0x2009:
    case 0x200A:
    case 0x202F:
        return " ";
    case 0x00AD:
    case 0x200B:
    case 0xFEFF:
        return ""; // soft hyphen, zero-width blanks
    default:
        // Null says that no substitute is known, which the caller reports; the empty string above
        // says that the character is dropped without a word.
        return nullptr;
    }
}

std::string code_point_name(char32_t c) {
    char buffer[16];
    // Four digits at least, more where needed: U+00AD, U+1F600.
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
    return buffer;
}

} // namespace

std::optional<std::uint8_t> unicode_to_cp437(char32_t c) {
    if (c >= 0x20 && c < 0x7F) {
        return static_cast<std::uint8_t>(c);
    }
    const auto& table = reverse_table();
    if (const auto it = table.find(c); it != table.end()) {
        return it->second;
    }
    return std::nullopt;
}

// Does not check c: the caller must pass a real code point, since a surrogate would be encoded as
// it stands.
std::string utf8_of(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        s.push_back(static_cast<char>(0xC0 | c >> 6));
        s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // The shift binds tighter than the bar. U+2014 gives E2 80 94: its top 4 bits, then two
        // groups of 6.
        s.push_back(static_cast<char>(0xE0 | c >> 12));
        s.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        s.push_back(static_cast<char>(0xF0 | c >> 18));
        s.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return s;
}

std::string cp437_to_utf8(const std::string& bytes) {
    std::string out;
    for (const char b : bytes) {
        // The cast keeps bytes from 0x80 up from being negative where char is signed.
        out += utf8_of(pc::cp437_character(static_cast<std::uint8_t>(b)));
    }
    return out;
}

std::string cp437_in_quotes(const std::string& bytes) {
    return "'" + cp437_to_utf8(bytes) + "'";
}

TextConversion utf8_to_cp437(const std::string& utf8) {
    TextConversion result;
    // Skips a byte order mark; on a text shorter than three bytes the compare just differs.
    std::size_t i = utf8.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    int line = 1;
    int column = 0;
    while (i < utf8.size()) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        char32_t c = b;
        int length = 1;
        if (b >= 0x80) {
            length = pc::utf8_sequence_length(utf8, i, &c);
            if (length == 0) {
                char what[64];
                std::snprintf(what, sizeof what, "byte %02X is not UTF-8", b);
                result.problems.push_back({line, what});
                // One '?' stands for one bad byte, and decoding resumes at the next: C3 28 gives
                // "?(".
                result.cp437 += '?';
                ++column;
                ++i;
                continue;
            }
        }
        i += static_cast<std::size_t>(length);
        // Dropping this CR keeps a CR LF pair from counting as two lines; a lone CR falls through
        // and is a line end itself.
        if (c == '\r' && i < utf8.size() && utf8[i] == '\n') {
            continue; // the newline that follows makes the line end
        }
        if (c == '\n' || c == '\r') {
            result.cp437 += "\r\n";
            ++line;
            column = 0;
            continue;
        }
        // Fills up to the next multiple of 8, with one blank at least: from column 3 five blanks,
        // from column 8 eight. This is why each branch that writes must keep column in step with
        // its output.
        if (c == '\t') {
            do {
                result.cp437 += ' ';
                ++column;
            } while (column % 8 != 0);
            continue;
        }
        // The code page is asked first, so a character it has is not swapped for a plain form.
        if (const auto byte = unicode_to_cp437(c)) {
            result.cp437 += static_cast<char>(*byte);
            ++column;
        } else if (const char* plain = plain_form(c)) {
            if (*plain != '\0') {
                ++result.lookalike_count;
                // One record for each different character, with the line where it first came;
                // later ones only raise its count.
                const auto known = std::find_if(result.lookalikes.begin(), result.lookalikes.end(),
                                                [c](const auto& l) { return l.character == c; });
                if (known == result.lookalikes.end()) {
                    result.lookalikes.push_back({line, c, plain});
                } else {
                    ++known->count;
                }
            }
            result.cp437 += plain;
            // A plain form may be wider than the character it replaces: an ellipsis moves on three
            // columns, a soft hyphen none.
            column += static_cast<int>(std::char_traits<char>::length(plain));
        } else if (c < 0x20 || c == 0x7F) {
            // Named by its number alone, as the character itself would not show in a message.
            result.problems.push_back({line, "control character " + code_point_name(c)});
            result.cp437 += '?';
            ++column;
        } else {
            result.problems.push_back({line, "'" + utf8_of(c) + "' (" + code_point_name(c) +
                                                 ") is not in code page 437: it becomes '?'"});
            result.cp437 += '?';
            ++column;
        }
    }
    // Ends the last line if the text did not; an empty result stays empty.
    if (!result.cp437.empty() && result.cp437.back() != '\n') {
        result.cp437 += "\r\n";
    }
    return result;
}

std::string lookalike_note(const TextConversion& conversion) {
    if (conversion.lookalikes.empty()) {
        return "";
    }
    const int count = conversion.lookalike_count;
    std::string note = count == 1 ? "1 character that code page 437 lacks became a look-alike:"
                                  : std::to_string(count) +
                                        " characters that code page 437 lacks became look-alikes:";
    for (std::size_t i = 0; i < conversion.lookalikes.size(); ++i) {
        const auto& l = conversion.lookalikes[i];
        const std::string where =
            l.count == 1
                ? "line " + std::to_string(l.line)
                : std::to_string(l.count) + " times, first on line " + std::to_string(l.line);
        note += std::string(i == 0 ? " " : ", ") + "'" + utf8_of(l.character) + "' as '" +
                l.shown_as + "' (" + where + ")";
    }
    return note;
}

} // namespace tool
