// The conversion of UTF-8 text into code page 437, the character set of the kiosk's
// font and text files (platform/code_page_437.h holds the code page itself).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tool {

// The byte whose glyph shows c, for characters that may stand in a kiosk text file
// (not the bytes that are line ends, tab or end of file to it), else nothing.
std::optional<std::uint8_t> unicode_to_cp437(char32_t c);

// Bytes of code page 437 as UTF-8, for showing them on a modern terminal.
std::string cp437_to_utf8(const std::string& bytes);
// The same in single quotes: a name or a line of the kiosk, as the kiosk shows its
// characters, in a message.
std::string cp437_in_quotes(const std::string& bytes);

std::string utf8_of(char32_t c);

struct TextConversion {
    std::string cp437; // with CR LF line ends
    struct Problem {
        int line;
        std::string what;
    };
    std::vector<Problem> problems; // characters that could not be converted
    struct Lookalike {
        int line; // where it first stands
        char32_t character;
        std::string shown_as; // in code page 437
        int count = 1;        // how often it stands in the text
    };
    std::vector<Lookalike> lookalikes; // each character given its look-alike, once
    int lookalike_count = 0;           // all of them
};

// One line about the characters given look-alikes, every one of them counted: "3
// characters that code page 437 lacks became look-alikes: '—' as '-' (2 times, first
// on line 2), '“' as '"' (line 4)", or empty.
std::string lookalike_note(const TextConversion& conversion);

// UTF-8 text (a byte order mark at the start is dropped) into code page 437 with
// CR LF line ends. Tabs become blanks to the next multiple of 8 columns, and
// characters with a close look-alike (typographic quotes, dashes, the ellipsis, the
// wide and narrow blanks) become it and are listed. Anything else without a glyph
// becomes '?' and is reported.
TextConversion utf8_to_cp437(const std::string& utf8);

} // namespace tool
