// The console's mice, touch screens, tablets and keyboards, through libinput and udev:
// the devices there at the start and those plugged in later.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "host/input_queue.h"
#include "host/touch.h"

struct libinput;
struct libinput_event;
struct udev;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace host {

class ConsoleInput {
  public:
    ConsoleInput();
    ConsoleInput(const ConsoleInput&) = delete;
    ConsoleInput& operator=(const ConsoleInput&) = delete;
    ~ConsoleInput();

    // False, with the reason, when the devices cannot be watched.
    bool open(std::string& why);

    // Whether keys can be read: XKB found the keyboard's layout.
    bool has_keyboard() const { return keys_ != nullptr; }

    // Readable when a device has something to say; -1 when none can be watched.
    int fd() const;

    // Queues what the devices did since the last call. Absolute points are on a
    // monitor of width x height pixels.
    void take(int width, int height, InputQueue& queue);

  private:
    void handle(libinput_event* event, int width, int height, InputQueue& queue);
    void key(std::uint32_t keycode, bool pressed, InputQueue& queue);

    struct Free {
        void operator()(udev* u) const;
        void operator()(libinput* l) const;
        void operator()(xkb_context* c) const;
        void operator()(xkb_keymap* k) const;
        void operator()(xkb_state* s) const;
    };
    std::unique_ptr<udev, Free> udev_;
    std::unique_ptr<libinput, Free> libinput_;
    std::unique_ptr<xkb_context, Free> xkb_;
    std::unique_ptr<xkb_keymap, Free> keymap_;
    std::unique_ptr<xkb_state, Free> keys_;

    OneFinger finger_;
    struct Point {
        double x = 0;
        double y = 0;
    };
    std::map<std::int32_t, Point> touches_; // where each finger on a touch screen is
};

} // namespace host
