/*
 * Turns file names from UTF-8 into the kiosk's code page 437 bytes and back, reduces place names
 * to plain letters and digits, and judges names and derives the text file's. The functions keep no
 * state. Both that walk through UTF-8 use next_character, but differ on a bad byte:
 * kiosk_file_name gives up on the whole name, while dos_name_letters leaves the byte out.
 */
#include "authoring/kiosk_file_names.h"

#include <algorithm>

#include "kiosk_format/catalogue_format.h"
#include "platform/code_page_437.h"
#include "text/text_cp437.h"

namespace tool {

namespace {

// A name fills a catalogue line at most.
constexpr std::size_t MAX_NAME = CATALOGUE_LINE_CHARACTERS;

// The base letters of U+00C0 to U+017F (Latin-1 and Latin Extended-A), upper case;
// empty for the two signs among them.
constexpr char32_t FIRST_LATIN = 0xC0;
// The index is the character less FIRST_LATIN, so each entry must keep its place, the empty ones
// too: U+00C9 (É) is entry 9, "E".
const char* const LATIN_BASE[] = {
    "A", "A", "A",  "A",  "A", "A", "AE", "C",  "E",  "E", "E", "E", "I",  "I",  "I", "I", "D", "N",
    "O", "O", "O",  "O",  "O", "",  "O",  "U",  "U",  "U", "U", "Y", "TH", "SS", "A", "A", "A", "A",
    "A", "A", "AE", "C",  "E", "E", "E",  "E",  "I",  "I", "I", "I", "D",  "N",  "O", "O", "O", "O",
    "O", "",  "O",  "U",  "U", "U", "U",  "Y",  "TH", "Y", "A", "A", "A",  "A",  "A", "A", "C", "C",
    "C", "C", "C",  "C",  "C", "C", "D",  "D",  "D",  "D", "E", "E", "E",  "E",  "E", "E", "E", "E",
    "E", "E", "G",  "G",  "G", "G", "G",  "G",  "G",  "G", "H", "H", "H",  "H",  "I", "I", "I", "I",
    "I", "I", "I",  "I",  "I", "I", "IJ", "IJ", "J",  "J", "K", "K", "K",  "L",  "L", "L", "L", "L",
    "L", "L", "L",  "L",  "L", "N", "N",  "N",  "N",  "N", "N", "N", "N",  "N",  "O", "O", "O", "O",
    "O", "O", "OE", "OE", "R", "R", "R",  "R",  "R",  "R", "S", "S", "S",  "S",  "S", "S", "S", "S",
    "T", "T", "T",  "T",  "T", "T", "U",  "U",  "U",  "U", "U", "U", "U",  "U",  "U", "U", "U", "U",
    "W", "W", "Y",  "Y",  "Y", "Z", "Z",  "Z",  "Z",  "Z", "Z", "S",
};

// The character of utf8 at i, moving i past it; nothing for a byte that begins no
// UTF-8 sequence (i moves past that byte).
std::optional<char32_t> next_character(const std::string& utf8, std::size_t& i) {
    char32_t c = static_cast<unsigned char>(utf8[i]);
    const int length = c < 0x80 ? 1 : pc::utf8_sequence_length(utf8, i, &c);
    // A length of 0 still moves i by one. The callers' loops advance i nowhere else and would not
    // end without it.
    i += static_cast<std::size_t>(std::max(length, 1));
    return length == 0 ? std::nullopt : std::optional(c);
}

} // namespace

std::optional<std::string> kiosk_file_name(const std::string& utf8) {
    std::string bytes;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = next_character(utf8, i);
        if (!c) {
            return std::nullopt;
        }
        // ASCII goes through unchanged, control characters included; name_problem is what refuses
        // those.
        if (*c < 0x80) {
            bytes += static_cast<char>(*c);
        } else if (const auto byte = unicode_to_cp437(*c)) {
            bytes += static_cast<char>(*byte);
        } else {
            return std::nullopt;
        }
    }
    return bytes;
}

std::string manifest_file_name(const std::string& cp437) {
    std::string utf8;
    for (const char b : cp437) {
        const auto byte = static_cast<unsigned char>(b);
        // Below 80h both spellings are the same byte. From 80h up the byte becomes the UTF-8 of
        // its character, which may take several bytes.
        utf8 += byte < 0x80 ? std::string(1, b) : utf8_of(pc::cp437_character(byte));
    }
    return utf8;
}

std::string dos_name_letters(const std::string& place_name) {
    std::string letters;
    for (std::size_t i = 0; i < place_name.size();) {
        // A bad byte becomes 0, which none of the branches below takes.
        const char32_t c = next_character(place_name, i).value_or(0);
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            letters += static_cast<char>(c);
        } else if (c >= 'a' && c <= 'z') {
            letters += static_cast<char>(c - 'a' + 'A');
        } else if (c >= FIRST_LATIN && c < FIRST_LATIN + std::size(LATIN_BASE)) {
            // One character can add two letters, as Æ adds "AE". The result may be empty or longer
            // than eight letters; nothing here shortens it.
            letters += LATIN_BASE[c - FIRST_LATIN];
        }
    }
    return letters;
}

// Lengths are counted in bytes, so the name must already be in code page 437: "CAFÉ.VGA" has 8
// bytes there but 9 in UTF-8.
std::string name_problem(const std::string& name) {
    // This test comes first because front() and back() below need a name that is not empty.
    if (name.size() < 4) {
        return "is shorter than 4 characters (the kiosk drops the last 4 of its line, "
               "line end included, for the text file's name)";
    }
    if (name.size() > MAX_NAME) {
        return "is longer than the " + std::to_string(MAX_NAME) +
               " characters that a catalogue line holds";
    }
    if (name.find_first_of("/\\:") != std::string::npos) {
        return "names a directory or drive; the build writes every file beside the catalogue";
    }
    if (name.front() == ' ' || name.back() == ' ' || name == "." || name == "..") {
        return "begins or ends with a blank";
    }
    for (const unsigned char c : name) {
        if (c < 0x20 || c == 0x7F) {
            return "holds a control character";
        }
    }
    return "";
}

std::string text_name_of(const std::string& picture) {
    // The kiosk derives it from the catalogue's stored line, line end included.
    char name[TEXT_NAME_BYTES];
    // The cut leaves room for the line end that is added. For "CAFE.VGA" the four characters
    // dropped are "VGA" and that line end, which gives "CAFE.txt".
    derive_text_name((picture.substr(0, TEXT_NAME_SOURCE_CHARACTERS - 1) + "\n").c_str(), name);
    return name;
}

} // namespace tool
