#include "host/code_page.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using host::cp437_code;
using host::cp437_codes;

TEST(CodePage, PrintableCharactersAndTheirCodes) {
    struct Case {
        char32_t character;
        int code;
    } const cases[] = {
        {U' ', 32},        {U'A', 65},        {U'~', 126},       {U'\u00C7', 0x80}, // Ç
        {U'\u00E9', 0x82}, {U'\u00FC', 0x81}, {U'\u00A3', 0x9C},                    // é ü £
        {U'\u00DF', 0xE1}, {U'\u00B0', 0xF8}, {U'\u00A0', 0xFF}, // ß ° no-break space
        {U'\u2500', 0xC4},                                       // ─
        {U'\t', -1},       {U'\x7F', -1},     {U'\u20AC', -1},   // tab, DEL, €: no code
        {U'\u00A4', -1},                                         // ¤: Latin-1, not in 437
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cp437_code(c.character), c.code) << static_cast<unsigned>(c.character);
    }
}

// Each code of the upper half belongs to exactly one character.
TEST(CodePage, UpperHalfCodesAreEachGivenOnce) {
    std::array<int, 256> characters_per_code{};
    for (char32_t c = 0x80; c < 0x2600; ++c) {
        const int code = cp437_code(c);
        if (code >= 0) {
            ++characters_per_code[code];
        }
    }
    for (int code = 0x80; code < 0x100; ++code) {
        EXPECT_EQ(characters_per_code[code], 1) << "code " << code;
    }
}

TEST(CodePage, Utf8TextKeepsOnlyWhatTheCodePageHas) {
    struct Case {
        const char* utf8;
        std::vector<std::uint8_t> codes;
    } const cases[] = {
        {"ab", {'a', 'b'}},
        {"\xC3\xA9t\xC3\xA9", {0x82, 't', 0x82}}, // été
        {"a\xE2\x82\xAC"
         "b",
         {'a', 'b'}},                 // € dropped
        {"\xF0\x9F\x98\x80!", {'!'}}, // an emoji dropped
        {"\x01"
         "x\x7F",
         {'x'}},              // control characters dropped
        {"\xC3", {}},         // cut short
        {"\xC3(", {'('}},     // a bad continuation byte
        {"\xA9z", {'z'}},     // a stray continuation byte
        {"\xC1\x81z", {'z'}}, // an overlong 'A' is malformed too
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cp437_codes(c.utf8), c.codes) << c.utf8;
    }
}

} // namespace
