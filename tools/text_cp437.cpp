/*
 * Converts between UTF-8 and code page 437 with the glyph tables held here. LOW and HIGH lead from
 * a byte to its Unicode character; the reverse table is made from them at first use and leads
 * back. utf8_to_cp437 decodes with utf8_sequence_length, then looks for a byte, then for a plain
 * form, and otherwise writes '?' and records a problem with the line number. It carries on to the
 * end of the text whatever it meets, so the result has to be judged by its problems.
 */
#include "text_cp437.h"

#include <array>
#include <cstdio>
#include <map>

namespace tool {

namespace {

// The glyphs of bytes 0 to 31 and 127 to 255.
constexpr char32_t LOW[32] = {0,      0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                              0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
                              0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                              0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
// The first entry belongs to byte 127, hence 129 entries to reach byte 255.
constexpr char32_t HIGH[129] = {
    0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
    0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB,
    0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3,
    0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB,
    0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551,
    0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E,
    0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565,
    0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590,
    0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9,
    0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7,
    0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

constexpr std::uint8_t TAB = 0x09;
constexpr std::uint8_t CTRL_Z = 0x1A;

const std::map<char32_t, std::uint8_t>& reverse_table() {
    static const std::map<char32_t, std::uint8_t> table = [] {
        std::map<char32_t, std::uint8_t> t;
        // Byte 0 has no glyph and is left out, so a NUL in a text finds no byte.
        for (int b = 1; b < 256; ++b) {
            // Line ends, the tab and Ctrl-Z do not show their glyphs in a text file.
            if (b == TAB || b == '\n' || b == '\r' || b == CTRL_Z) {
                // The glyphs of these four bytes thus have no way back: the arrow U+2192, byte 1A,
                // is reported as not in the code page.
                continue;
            }
            // The set goes in first and emplace does not overwrite, so sharp s keeps E1 and beta
            // is only added beside it.
            t.emplace(cp437_to_unicode(static_cast<std::uint8_t>(b)), static_cast<std::uint8_t>(b));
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
    // The result has three cases: a text to write instead, an empty text for a character that
    // vanishes, and null when there is no substitute.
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
    case 0x00AD:
    case 0x200B:
    case 0xFEFF:
        return ""; // soft hyphen, zero-width blanks
    default:
        return nullptr;
    }
}

std::string code_point_name(char32_t c) {
    char buffer[16];
    // The longest result, "U+" and eight hex digits, fits the buffer with its closing NUL.
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
    return buffer;
}

} // namespace

char32_t cp437_to_unicode(std::uint8_t b) {
    if (b < 32) {
        return LOW[b];
    }
    if (b < 127) {
        return b;
    }
    // Byte 82 (é) is 130, and entry 130 - 127 = 3 is U+00E9.
    return HIGH[b - 127];
}

std::optional<std::uint8_t> unicode_to_cp437(char32_t c) {
    // 7F is excluded because that byte shows U+2302, not the DEL character. Printable ASCII needs
    // no lookup, being the same in both sets.
    if (c >= 0x20 && c < 0x7F) {
        return static_cast<std::uint8_t>(c);
    }
    const auto& table = reverse_table();
    if (const auto it = table.find(c); it != table.end()) {
        return it->second;
    }
    return std::nullopt;
}

std::string utf8_of(char32_t c) {
    std::string s;
    // The ranges are those that 7, 11, 16 and 21 bits can hold. The em dash, U+2014, takes three
    // bytes: 2014 >> 12 is 2, the middle six bits are 0 and the last six are 14, which gives E2 80
    // 94.
    if (c < 0x80) {
        s.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        s.push_back(static_cast<char>(0xC0 | c >> 6));
        s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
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
        // Line ends are shown as glyphs too: CR becomes U+266A and LF U+25D9. Split a text into
        // lines before passing it here.
        out += utf8_of(cp437_to_unicode(static_cast<std::uint8_t>(b)));
    }
    return out;
}

int utf8_sequence_length(const std::string& text, std::size_t at, char32_t* decoded) {
    // Bytes are read as unsigned, since a plain char may be negative and would fail the range
    // tests below. The position at must lie inside the text.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned lead = byte(at);
    int length = 0;
    char32_t c = 0;
    // C0 and C1 are no lead bytes, as they could only begin overlong forms of ASCII; leads above
    // F4 would pass U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused here, before the loop could read past
    // it.
    if (at + length > text.size()) {
        return 0;
    }
    for (int k = 1; k < length; ++k) {
        if ((byte(at + k) & 0xC0) != 0x80) {
            return 0;
        }
        // Each continuation byte adds six bits: E2 80 94 goes from 2 to 80 to 2014 (hex).
        c = c << 6 | (byte(at + k) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
        (c >= 0xD800 && c <= 0xDFFF)) {
        // For example, E0 80 80 decodes to 0 and ED A0 80 to the surrogate D800.
        return 0;
    }
    // Written only on success; after a result of 0 the caller's variable is as it was.
    if (decoded != nullptr) {
        *decoded = c;
    }
    return length;
}

TextConversion utf8_to_cp437(const std::string& utf8) {
    TextConversion result;
    std::size_t i = utf8.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    int line = 1;
    int column = 0;
    while (i < utf8.size()) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        char32_t c = b;
        int length = 1;
        if (b >= 0x80) {
            length = utf8_sequence_length(utf8, i, &c);
            if (length == 0) {
                char what[64];
                std::snprintf(what, sizeof what, "byte %02X is not UTF-8", b);
                result.problems.push_back({line, what});
                result.cp437 += '?';
                ++column;
                // The next byte gets its own try: E2 82 at the end of a text gives two '?' and two
                // problems.
                ++i;
                continue;
            }
        }
        i += static_cast<std::size_t>(length);
        if (c == '\r' && i < utf8.size() && utf8[i] == '\n') {
            // The column need not change here, as the LF sets it to 0.
            continue; // the newline that follows makes the line end
        }
        if (c == '\n' || c == '\r') {
            result.cp437 += "\r\n";
            ++line;
            column = 0;
            continue;
        }
        if (c == '\t') {
            // The test comes after the blank, so a tab at a tab stop still moves on: column 8
            // leads to 16, column 5 to 8.
            do {
                result.cp437 += ' ';
                ++column;
            } while (column % 8 != 0);
            continue;
        }
        if (const auto byte = unicode_to_cp437(c)) {
            result.cp437 += static_cast<char>(*byte);
            ++column;
        } else if (const char* plain = plain_form(c)) {
            // Appending an empty plain form drops the character and leaves the column alone. No
            // problem is recorded for a substitution.
            result.cp437 += plain;
            column += static_cast<int>(std::char_traits<char>::length(plain));
        } else if (c < 0x20 || c == 0x7F) {
            // Ctrl-Z lands here too, so an end-of-file mark in the UTF-8 text becomes '?' and is
            // reported.
            result.problems.push_back({line, "control character " + code_point_name(c)});
            result.cp437 += '?';
            ++column;
        } else {
            // The message shows the character itself and its number, since many look alike or are
            // invisible.
            result.problems.push_back({line, "'" + utf8_of(c) + "' (" + code_point_name(c) +
                                                 ") is not in code page 437"});
            result.cp437 += '?';
            ++column;
        }
    }
    // Gives the last line its end when the input lacks one; a text that yields no output stays
    // empty.
    if (!result.cp437.empty() && result.cp437.back() != '\n') {
        result.cp437 += "\r\n";
    }
    return result;
}

} // namespace tool
