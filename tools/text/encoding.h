// Telling what a text file that is not UTF-8 is, and mending the line ends of one
// that is code page 437 already.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tool {

struct NotUtf8 {
    int line;          // from 1
    std::uint8_t byte; // the first byte that makes no UTF-8 sequence
};

// The first place where bytes stop being UTF-8, or nothing when all of them are.
std::optional<NotUtf8> first_non_utf8(const std::string& bytes);

// What a text that is not UTF-8 most likely is, as the end of "it looks like ...":
// "code page 437 already", "Latin-1 or Windows-1252", "UTF-16", "binary data".
std::string likely_encoding(const std::string& bytes);

// Whether the text has a character beyond ASCII written as UTF-8.
bool has_utf8_beyond_ascii(const std::string& bytes);

// The same bytes with every line end CR LF (LF and a lone CR become CR LF) and a
// line end after the last line; nothing else is changed.
std::string with_dos_line_ends(const std::string& bytes);

} // namespace tool
