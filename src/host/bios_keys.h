// The keys that give no printable character, as the PC's BIOS delivered them, by the
// names the input script gives them. Every host maps its own keys onto these names.
#pragma once

#include <cstdint>
#include <string_view>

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

} // namespace host
