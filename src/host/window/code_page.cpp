/*
 * Turns UTF-8 text into single-byte character codes of code page 437. Text is consumed from the
 * front one character at a time, and each decoded character is then looked up for its code.
 * Characters without a code, malformed input included, vanish from the result, so it can hold
 * fewer codes than the text had characters.
 */
#include "host/window/code_page.h"

#include <array>

namespace host {

namespace {

// The characters of codes 128 to 255.
constexpr std::array<char32_t, 128> UPPER_HALF = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0, // F8
};

// One character decoded from the front of text, which it leaves behind; U+FFFD for a
// malformed sequence, of which it drops one byte.
char32_t next_character(std::string_view& text) {
    // Reads the first byte unchecked, so text must not be empty.
    const auto lead = static_cast<unsigned char>(text[0]);
    const int length = lead < 0x80           ? 1
                       : (lead >> 5) == 0x6  ? 2
                       : (lead >> 4) == 0xE  ? 3
                       : (lead >> 3) == 0x1E ? 4
                                             : 0;
    // Checked before the loop below so that a sequence cut off by the end of text is never read
    // past it.
    if (length == 0 || static_cast<int>(text.size()) < length) {
        text.remove_prefix(1);
        return 0xFFFD;
    }
    // The shift keeps the lead byte's payload bits: for C3 A9, 0xC3 & 0x1F is 3, and the loop
    // makes it (3 << 6) | 0x29 = 0xE9.
    char32_t character = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) {
            // Dropping only the lead lets a valid character that starts at the offending byte
            // still be decoded.
            text.remove_prefix(1);
            return 0xFFFD;
        }
        character = (character << 6) | (next & 0x3F);
    }
    text.remove_prefix(length);
    return character;
}

} // namespace

int cp437_code(char32_t character) {
    // Control characters and 0x7F fail this test and are not in the table, so they give -1.
    if (character >= 0x20 && character < 0x7F) {
        return static_cast<int>(character);
    }
    for (std::size_t i = 0; i < UPPER_HALF.size(); ++i) {
        if (UPPER_HALF[i] == character) {
            // U+00E9 sits at index 2, which gives 0x82.
            return static_cast<int>(0x80 + i);
        }
    }
    return -1;
}

std::vector<std::uint8_t> cp437_codes(std::string_view utf8) {
    std::vector<std::uint8_t> codes;
    // Ends because next_character removes at least one byte on every path.
    while (!utf8.empty()) {
        const int code = cp437_code(next_character(utf8));
        if (code >= 0) {
            codes.push_back(static_cast<std::uint8_t>(code));
        }
    }
    return codes;
}

} // namespace host
