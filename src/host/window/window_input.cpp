#include "host/window/window_input.h"

#include <cstdint>

#include "host/bios_keys.h"

namespace host {

namespace {

// The keys that give no text. Printable characters come from text input events
// instead, so that the keyboard layout is honoured.
constexpr HostKey<SDL_Keycode> WINDOW_KEYS[] = {
    {SDLK_ESCAPE, "esc"},     {SDLK_RETURN, "enter"},
    {SDLK_KP_ENTER, "enter"}, {SDLK_BACKSPACE, "backspace"},
    {SDLK_TAB, "tab"},        {SDLK_UP, "up"},
    {SDLK_DOWN, "down"},      {SDLK_LEFT, "left"},
    {SDLK_RIGHT, "right"},    {SDLK_HOME, "home"},
    {SDLK_END, "end"},        {SDLK_PAGEUP, "pgup"},
    {SDLK_PAGEDOWN, "pgdn"},  {SDLK_INSERT, "ins"},
    {SDLK_DELETE, "del"},     {SDLK_F1, "f1"},
    {SDLK_F2, "f2"},          {SDLK_F3, "f3"},
    {SDLK_F4, "f4"},          {SDLK_F5, "f5"},
    {SDLK_F6, "f6"},          {SDLK_F7, "f7"},
    {SDLK_F8, "f8"},          {SDLK_F9, "f9"},
    {SDLK_F10, "f10"},
};

// The result -1 marks a button that has no number here, such as the middle one; deliver then
// queues nothing for it, not even the position.
int driver_button(std::uint8_t sdl_button) {
    switch (sdl_button) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    default:
        return -1;
    }
}

// A finger on the screen itself; the fingers on a touch pad move the mouse instead.
bool touches_screen(const SDL_TouchFingerEvent& finger) {
    return SDL_GetTouchDeviceType(finger.touchId) == SDL_TOUCH_DEVICE_DIRECT;
}

} // namespace

void WindowInput::deliver(const SDL_Event& event, SDL_Window* window, InputQueue& queue) {
    switch (event.type) {
    case SDL_KEYDOWN:
        key_pressed(event.key.keysym, queue);
        break;
    case SDL_TEXTINPUT:
        for (const KeyInput& key : pc_keys_of(nullptr, event.text.text, false)) {
            queue.push(key);
        }
        break;
    // Mouse events that SDL makes up from touches are left out: the fingers below
    // already say what happened.
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID) {
            queue.push(PointerInput{static_cast<double>(event.motion.x),
                                    static_cast<double>(event.motion.y)});
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.which != SDL_TOUCH_MOUSEID) {
            const int button = driver_button(event.button.button);
            if (button >= 0) {
                queue.push(PointerInput{static_cast<double>(event.button.x),
                                        static_cast<double>(event.button.y)});
                queue.push(ButtonInput{button, event.type == SDL_MOUSEBUTTONDOWN});
            }
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const SDL_TouchFingerEvent& finger = event.tfinger;
        if (!touches_screen(finger)) {
            break;
        }
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window, &width, &height);
        const TouchPhase phase = event.type == SDL_FINGERDOWN ? TouchPhase::down
                                 : event.type == SDL_FINGERUP ? TouchPhase::up
                                                              : TouchPhase::move;
        finger_.touch(phase, finger.fingerId, finger.x * width, finger.y * height, queue);
        break;
    }
    default:
        break;
    }
}

void WindowInput::key_pressed(const SDL_Keysym& key, InputQueue& queue) {
    if ((key.mod & KMOD_CTRL) && key.sym == SDLK_c) {
        queue.push(InterruptInput{});
        return;
    }
    const bool modified = (key.mod & (KMOD_CTRL | KMOD_ALT)) != 0;
    // The text a key types comes in its own event.
    for (const KeyInput& code : pc_keys_of(WINDOW_KEYS, key.sym, "", modified)) {
        queue.push(code);
    }
}

} // namespace host
