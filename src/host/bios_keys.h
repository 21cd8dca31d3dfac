// The keys that give no printable character, as the PC's BIOS delivered them, by the
// names the input script gives them, and how a key press becomes the PC's codes.
// Every host maps its own key codes onto these names, in a table of HostKey, and
// turns a press into codes through pc_keys_of.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "host/input_queue.h"

namespace host {

struct BiosKey {
    std::string_view name;
    std::uint8_t ascii;
    std::uint8_t scan; // an extended key: ascii 0 and its scan code
};

// The key of that name ("esc", "enter", "space", "backspace", "tab", "up", "down",
// "left", "right", "home", "end", "pgup", "pgdn", "ins", "del", "f1" ... "f10"),
// or nullptr.
const BiosKey* bios_key_named(std::string_view name);

// One of a host's own keys that give no text, and the name of its BIOS key.
template <typename Code> struct HostKey {
    Code code;
    std::string_view bios_name;
};

// The codes of a press: nothing while a modifier (Ctrl, Alt) is held, as the PC's
// keyboard gave no code the program reads for those; the BIOS key's codes for a key
// of the host's table (bios, else nullptr); else the text the key typed, in code
// page 437.
std::vector<KeyInput> pc_keys_of(const BiosKey* bios, std::string_view text, bool modified);

// The same, with the host's table looked up for the key's code.
template <typename Code, std::size_t N>
std::vector<KeyInput> pc_keys_of(const HostKey<Code> (&keys)[N], Code code, std::string_view text,
                                 bool modified) {
    for (const HostKey<Code>& key : keys) {
        if (key.code == code) {
            return pc_keys_of(bios_key_named(key.bios_name), text, modified);
        }
    }
    return pc_keys_of(nullptr, text, modified);
}

} // namespace host
