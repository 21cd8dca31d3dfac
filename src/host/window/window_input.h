// The window's keyboard, mouse and touch screen as the modelled PC's keyboard queue,
// mouse and Ctrl-C.
#pragma once

#include <SDL.h>

#include <optional>

#include "host/window/window_view.h"

namespace host {

class WindowInput {
  public:
    // Whether the event may press or release a button of the modelled mouse.
    static bool moves_button(const SDL_Event& event);

    // Hands a keyboard, mouse or touch event to the machine; others are left alone.
    // The window shows a screen_width x screen_height mode.
    void deliver(const SDL_Event& event, SDL_Window* window, int screen_width, int screen_height);

  private:
    void key_pressed(const SDL_Keysym& key);
    void pointer_to(double x, double y, SDL_Window* window, int screen_width, int screen_height);

    std::optional<SDL_FingerID> finger_; // the finger that holds the left button down
};

} // namespace host
