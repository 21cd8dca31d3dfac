#include "host/code_page.h"

#include "platform/code_page_437.h"

namespace host {

namespace {

// One character decoded from the front of text, which it leaves behind; U+FFFD for a
// malformed sequence, of which it drops one byte.
char32_t next_character(std::string_view& text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    char32_t character = lead;
    int length = 1;
    if (lead >= 0x80) {
        length = pc::utf8_sequence_length(text, 0, &character);
        if (length == 0) {
            text.remove_prefix(1);
            return 0xFFFD;
        }
    }
    text.remove_prefix(static_cast<std::size_t>(length));
    return character;
}

} // namespace

int cp437_code(char32_t character) {
    if (character >= 0x20 && character < 0x7F) {
        return static_cast<int>(character);
    }
    for (int code = 0x80; code <= 0xFF; ++code) {
        if (pc::cp437_character(static_cast<std::uint8_t>(code)) == character) {
            return code;
        }
    }
    return -1;
}

std::vector<std::uint8_t> cp437_codes(std::string_view utf8) {
    std::vector<std::uint8_t> codes;
    while (!utf8.empty()) {
        const int code = cp437_code(next_character(utf8));
        if (code >= 0) {
            codes.push_back(static_cast<std::uint8_t>(code));
        }
    }
    return codes;
}

} // namespace host
