/*
 * Turns one key press into the inputs the kiosk queues. The table pairs keysyms with key names,
 * and pc_keys_of works out the PC keys from that table, the keysym and the typed text. Nothing is
 * kept between calls, so a press depends on its arguments alone.
 */
#include "host/console/console_keys.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include "host/bios_keys.h"

namespace host {

namespace {

// The keypad's keys give the same codes as the keys they stand for; with Num Lock on
// they type digits instead.
constexpr HostKey<std::uint32_t> CONSOLE_KEYS[] = {
    {XKB_KEY_Escape, "esc"},     {XKB_KEY_Return, "enter"},
    {XKB_KEY_KP_Enter, "enter"}, {XKB_KEY_BackSpace, "backspace"},
    {XKB_KEY_Tab, "tab"},        {XKB_KEY_ISO_Left_Tab, "tab"},
    {XKB_KEY_Up, "up"},          {XKB_KEY_KP_Up, "up"},
    {XKB_KEY_Down, "down"},      {XKB_KEY_KP_Down, "down"},
    {XKB_KEY_Left, "left"},      {XKB_KEY_KP_Left, "left"},
    {XKB_KEY_Right, "right"},    {XKB_KEY_KP_Right, "right"},
    {XKB_KEY_Home, "home"},      {XKB_KEY_KP_Home, "home"},
    {XKB_KEY_End, "end"},        {XKB_KEY_KP_End, "end"},
    {XKB_KEY_Prior, "pgup"},     {XKB_KEY_KP_Prior, "pgup"},
    {XKB_KEY_Next, "pgdn"},      {XKB_KEY_KP_Next, "pgdn"},
    {XKB_KEY_Insert, "ins"},     {XKB_KEY_KP_Insert, "ins"},
    {XKB_KEY_Delete, "del"},     {XKB_KEY_KP_Delete, "del"},
    {XKB_KEY_F1, "f1"},          {XKB_KEY_F2, "f2"},
    {XKB_KEY_F3, "f3"},          {XKB_KEY_F4, "f4"},
    {XKB_KEY_F5, "f5"},          {XKB_KEY_F6, "f6"},
    {XKB_KEY_F7, "f7"},          {XKB_KEY_F8, "f8"},
    {XKB_KEY_F9, "f9"},          {XKB_KEY_F10, "f10"},
};

} // namespace

std::vector<HostInput> console_key_inputs(std::uint32_t keysym, std::string_view text, bool ctrl,
                                          bool alt) {
    std::vector<HostInput> inputs;
    // Ctrl and Alt go in as one flag, so the lookup cannot tell which of them is held. Each key it
    // gives becomes one input, in the same order; when it gives none, the result is empty.
    for (const KeyInput& key : pc_keys_of(CONSOLE_KEYS, keysym, text, ctrl || alt)) {
        inputs.push_back(key);
    }
    return inputs;
}

} // namespace host
