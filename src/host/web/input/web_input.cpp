/*
 * Turns the key name of a DOM keyboard event into PC key codes. The web host's key handler asks
 * is_ctrl_c first and queues an interrupt if it holds; otherwise pc_keys_of passes the name, its
 * text if it is a single character, and the modifiers to the overload that takes a key table.
 */
#include "host/web/input/web_input.h"

#include "host/bios_keys.h"

namespace host {

namespace {

// KeyboardEvent.key values of the keys that give no printable character.
constexpr HostKey<std::string_view> DOM_KEYS[] = {{"Escape", "esc"},
                                                  {"Esc", "esc"},
                                                  {"Enter", "enter"},
                                                  {"Backspace", "backspace"},
                                                  {"Tab", "tab"},
                                                  {"ArrowUp", "up"},
                                                  {"ArrowDown", "down"},
                                                  {"ArrowLeft", "left"},
                                                  {"ArrowRight", "right"},
                                                  {"Home", "home"},
                                                  {"End", "end"},
                                                  {"PageUp", "pgup"},
                                                  {"PageDown", "pgdn"},
                                                  {"Insert", "ins"},
                                                  {"Delete", "del"},
                                                  {"F1", "f1"},
                                                  {"F2", "f2"},
                                                  {"F3", "f3"},
                                                  {"F4", "f4"},
                                                  {"F5", "f5"},
                                                  {"F6", "f6"},
                                                  {"F7", "f7"},
                                                  {"F8", "f8"},
                                                  {"F9", "f9"},
                                                  {"F10", "f10"}};

// One character of UTF-8: the key of a printable character.
bool is_one_character(std::string_view text) {
    // An empty name has no lead byte to read.
    if (text.empty()) {
        return false;
    }
    // Where char is signed, a lead byte such as 0xC3 would be negative and pass as ASCII.
    const auto lead = static_cast<unsigned char>(text[0]);
    // The lead byte alone gives the length: "é" is C3 A9, so 2 bytes, which matches its size;
    // "Escape" starts with 0x45, so 1 against a size of 6, and is refused.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return text.size() == length;
}

} // namespace

// Shift or Caps Lock makes the name "C", so both cases count.
bool is_ctrl_c(std::string_view dom_key, bool ctrl) {
    return ctrl && (dom_key == "c" || dom_key == "C");
}

std::vector<KeyInput> pc_keys_of(std::string_view dom_key, bool ctrl, bool alt, bool meta) {
    // The key of a printable character is that character; other names ("Shift",
    // "Dead", "F11") type nothing.
    const std::string_view text = is_one_character(dom_key) ? dom_key : std::string_view{};
    // The three modifiers merge into one flag, so the callee cannot tell Ctrl from Alt or Meta.
    return pc_keys_of(DOM_KEYS, dom_key, text, ctrl || alt || meta);
}

} // namespace host
