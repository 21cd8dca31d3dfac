// The window's keyboard, mouse and touch screen as input for the modelled PC's
// keyboard queue, mouse and Ctrl-C.
#pragma once

#include <SDL.h>

#include "host/input_queue.h"
#include "host/touch.h"

namespace host {

class WindowInput {
  public:
    // Queues what a keyboard, mouse or touch event did, points in the window's
    // coordinates; other events are left alone.
    void deliver(const SDL_Event& event, SDL_Window* window, InputQueue& queue);

  private:
    static void key_pressed(const SDL_Keysym& key, InputQueue& queue);

    OneFinger finger_;
};

} // namespace host
