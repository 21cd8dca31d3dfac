/*
 * Turns a key press into pairs of character and scan code, from a fixed table for named keys, else
 * from the typed text.
 */
#include "host/bios_keys.h"

#include "host/code_page.h"

namespace host {

namespace {

// Plain keys give their character code; extended keys give 0 and their scan code.
constexpr BiosKey BIOS_KEYS[] = {
    {"esc", 27, 0},   {"enter", 13, 0},  {"space", 32, 0},  {"backspace", 8, 0}, {"tab", 9, 0},
    {"up", 0, 0x48},  {"down", 0, 0x50}, {"left", 0, 0x4B}, {"right", 0, 0x4D},  {"home", 0, 0x47},
    {"end", 0, 0x4F}, {"pgup", 0, 0x49}, {"pgdn", 0, 0x51}, {"ins", 0, 0x52},    {"del", 0, 0x53},
    {"f1", 0, 0x3B},  {"f2", 0, 0x3C},   {"f3", 0, 0x3D},   {"f4", 0, 0x3E},     {"f5", 0, 0x3F},
    {"f6", 0, 0x40},  {"f7", 0, 0x41},   {"f8", 0, 0x42},   {"f9", 0, 0x43},     {"f10", 0, 0x44}};

} // namespace

// The match is exact, case included; the result points into the constant table, so it stays valid
// and is not to be freed.
const BiosKey* bios_key_named(std::string_view name) {
    for (const BiosKey& key : BIOS_KEYS) {
        if (key.name == name) {
            return &key;
        }
    }
    return nullptr;
}

std::vector<KeyInput> pc_keys_of(const BiosKey* bios, std::string_view text, bool modified) {
    if (modified) {
        return {};
    }
    // Goes before the text, so space with text " " gives the one pair 32, 0.
    if (bios != nullptr) {
        return {KeyInput{bios->ascii, bios->scan}};
    }
    std::vector<KeyInput> keys;
    // One press can give several pairs, or none.
    for (const std::uint8_t code : cp437_codes(text)) {
        keys.push_back(KeyInput{code, 0});
    }
    return keys;
}

} // namespace host
