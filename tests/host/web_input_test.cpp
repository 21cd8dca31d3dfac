/*
 * Checks how browser key names become the ascii and scan pairs of a PC keyboard, and that Ctrl+C
 * is recognised by a separate function. A table pairs each key and its modifiers with the expected
 * codes, and one loop flattens the returned keys into pairs and compares whole lists, so an extra
 * key fails as surely as a missing one.
 */
#include "host/web/input/web_input.h"

#include <gtest/gtest.h>

namespace {

using host::KeyInput;

struct DomKeyCase {
    const char* dom_key;
    bool ctrl, alt;
    // An empty list means the key must give nothing. A key without a character has ascii 0 and its
    // scan code, as ArrowUp gives {0, 0x48}.
    std::vector<std::pair<int, int>> codes; // ascii, scan
};

TEST(WebInput, DomKeysGiveTheCodesThePcKeyboardGave) {
    const DomKeyCase cases[] = {
        {"Escape", false, false, {{27, 0}}},
        {"Enter", false, false, {{13, 0}}},
        {"ArrowUp", false, false, {{0, 0x48}}},
        {"PageDown", false, false, {{0, 0x51}}},
        {"F10", false, false, {{0, 0x44}}},
        {"a", false, false, {{'a', 0}}},
        {" ", false, false, {{' ', 0}}},
        {"\xC3\xA9", false, false, {{0x82, 0}}}, // é
        {"\xE2\x82\xAC", false, false, {}},      // € has no code in code page 437
        {"F11", false, false, {}},               // the browser's full screen
        {"Shift", false, false, {}},
        {"Unidentified", false, false, {}},
        {"a", true, false, {}},
        {"Escape", false, true, {}},
    };
    for (const DomKeyCase& c : cases) {
        std::vector<std::pair<int, int>> codes;
        for (const KeyInput& key : host::pc_keys_of(c.dom_key, c.ctrl, c.alt, false)) {
            codes.emplace_back(key.ascii, key.scan);
        }
        EXPECT_EQ(c.codes, codes) << c.dom_key << (c.ctrl ? " with Ctrl" : "")
                                  << (c.alt ? " with Alt" : "");
    }
    EXPECT_TRUE(host::is_ctrl_c("c", true));
    EXPECT_TRUE(host::is_ctrl_c("C", true));
    EXPECT_FALSE(host::is_ctrl_c("c", false));
}

} // namespace
