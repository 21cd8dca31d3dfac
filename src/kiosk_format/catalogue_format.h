// The catalogue file as the kiosk reads it: lines of limited length, numbers read as
// the standard conversion reads them in 16 bits, and the name of each entry's text
// file derived from its picture line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// A line holds at most CATALOGUE_LINE_CHARACTERS characters before its line end. The
// kiosk reads a line with room for one more, its newline, so a longer line is read
// in two and its rest taken for the next line; the read needs one byte more again for
// the terminating zero.
constexpr int CATALOGUE_LINE_CHARACTERS = 78;
constexpr int CATALOGUE_READ_CHARACTERS = CATALOGUE_LINE_CHARACTERS + 1;
constexpr int CATALOGUE_READ_BYTES = CATALOGUE_READ_CHARACTERS + 1;

// A number of the catalogue: leading blanks, an optional sign and decimal digits, up
// to the first other character; no digits read as 0. The arithmetic is 16-bit, so an
// overlong number wraps.
struct CatalogueNumber {
    std::int16_t value = 0;
    bool digits = false; // there were digits
    bool fits = true;    // their value fits 16 bits, without the wrap
    std::size_t end = 0; // where reading stopped
};
CatalogueNumber read_catalogue_number(std::string_view text);

// The text file's name of a stored picture line (its line end included): the last
// four characters dropped, "txt" appended; a line of fewer than four characters loses
// all it has. Only the first TEXT_NAME_SOURCE_CHARACTERS of the line count, more than
// a read holds, and name must hold TEXT_NAME_BYTES.
constexpr int TEXT_NAME_SOURCE_CHARACTERS = CATALOGUE_READ_BYTES;
constexpr int TEXT_NAME_BYTES = TEXT_NAME_SOURCE_CHARACTERS - 4 + sizeof "txt";
void derive_text_name(const char* picture_line, char* name);
