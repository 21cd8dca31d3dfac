/*
 * Reads catalogue numbers with 16-bit wrap-around and makes a text file's name from a picture
 * line.
 */
#include "kiosk_format/catalogue_format.h"

#include <cctype>
#include <cstring>

CatalogueNumber read_catalogue_number(std::string_view text) {
    CatalogueNumber number;
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0) {
        ++i;
    }
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        ++i;
    }
    // Keeps the low 16 bits only: 65537 ends as 1, while magnitude reaches 65537 and so clears
    // fits.
    std::uint16_t wrapped = 0;
    long magnitude = 0; // up to just past what 16 bits hold, for fits
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        number.digits = true;
        wrapped = static_cast<std::uint16_t>(wrapped * 10 + digit);
        // Growth stops past 100000, so magnitude never exceeds 1000009 and cannot overflow,
        // however many digits follow.
        if (magnitude <= 100000) {
            magnitude = magnitude * 10 + digit;
        }
    }
    number.value = static_cast<std::int16_t>(negative ? -wrapped : wrapped);
    const long signed_magnitude = negative ? -magnitude : magnitude;
    number.fits = signed_magnitude >= INT16_MIN && signed_magnitude <= INT16_MAX;
    number.end = i;
    return number;
}

void derive_text_name(const char* picture_line, char* name) {
    const std::size_t length = strnlen(picture_line, TEXT_NAME_SOURCE_CHARACTERS);
    // The line "map.vga" with its newline has 8 characters; 4 are kept, "map.", which gives
    // "map.txt".
    const std::size_t kept = length < 4 ? 0 : length - 4;
    std::memcpy(name, picture_line, kept);
    // The fourth byte copied is the terminating zero.
    std::memcpy(name + kept, "txt", 4);
}
