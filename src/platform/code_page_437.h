// Code page 437, the PC's character set, and the reading of UTF-8 text, for whoever
// turns modern text into it (the window host's typing, the content tools).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pc {

// The character that the glyph of byte b shows (0 for the byte 0).
char32_t cp437_character(std::uint8_t b);

// The length of the valid UTF-8 sequence of two to four bytes at text[at], or 0; the
// character it encodes into decoded, unless that is nullptr.
int utf8_sequence_length(std::string_view text, std::size_t at, char32_t* decoded);

} // namespace pc
