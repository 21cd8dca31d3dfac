/*
 * Turns what the input devices of seat0 report into entries of an InputQueue. open prepares the
 * keyboard layout with xkbcommon and then a libinput context fed by udev; take drains the waiting
 * events and handle translates each by its type. Absolute positions are scaled to the width and
 * height given with each call. Two things carry over between events: the keyboard state, which
 * decides what later keys mean, and the table of touches, which remembers where each finger was
 * last.
 */
#include "host/console/console_input.h"

#include <fcntl.h>
#include <libinput.h>
#include <libudev.h>
#include <linux/input-event-codes.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "host/console/console_keys.h"

namespace host {

namespace {

// The service user may open the devices through its group; no session lends them.
// Only to read, whatever libinput asks for: the kiosk sets no keyboard LEDs, and a
// device it cannot write to cannot be made to type into another console.
int open_device(const char* path, int flags, void*) {
    const int fd = ::open(path, (flags & ~O_ACCMODE) | O_RDONLY | O_CLOEXEC);
    // libinput expects a failed open as a negative errno value, not as -1 with errno set.
    return fd < 0 ? -errno : fd;
}

void close_device(int fd, void*) {
    close(fd);
}

constexpr libinput_interface DEVICE_ACCESS = {open_device, close_device};

// The keyboard's layout as Debian's console setup names it (/etc/default/keyboard,
// which the service reads into its environment); XKB's defaults where it names none.
const char* setting(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

// Gives 0 for the left button and 1 for the right one or a pen's first. Others, the middle button
// for example, give -1, and handle then drops both their press and their release.
int driver_button(std::uint32_t button) {
    switch (button) {
    case BTN_LEFT:
        return 0;
    case BTN_RIGHT:
    case BTN_STYLUS:
        return 1;
    default:
        return -1;
    }
}

} // namespace

void ConsoleInput::Free::operator()(udev* u) const {
    udev_unref(u);
}
void ConsoleInput::Free::operator()(libinput* l) const {
    libinput_unref(l);
}
void ConsoleInput::Free::operator()(xkb_context* c) const {
    xkb_context_unref(c);
}
void ConsoleInput::Free::operator()(xkb_keymap* k) const {
    xkb_keymap_unref(k);
}
void ConsoleInput::Free::operator()(xkb_state* s) const {
    xkb_state_unref(s);
}

ConsoleInput::ConsoleInput() = default;
ConsoleInput::~ConsoleInput() = default;

// Fails only when udev or libinput cannot be set up. A missing keyboard layout is no failure:
// keys_ stays null and key ignores what is typed, while mice and touch screens still work.
bool ConsoleInput::open(std::string& why) {
    xkb_.reset(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    if (xkb_) {
        const xkb_rule_names names = {nullptr, setting("XKBMODEL"), setting("XKBLAYOUT"),
                                      setting("XKBVARIANT"), setting("XKBOPTIONS")};
        keymap_.reset(xkb_keymap_new_from_names(xkb_.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
        // Names that do not compile, such as a misspelt layout, fall back to xkbcommon's defaults,
        // so that a wrong setting does not cost the whole keyboard.
        if (!keymap_) {
            keymap_.reset(
                xkb_keymap_new_from_names(xkb_.get(), nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS));
        }
        if (keymap_) {
            keys_.reset(xkb_state_new(keymap_.get()));
        }
    }
    udev_.reset(udev_new());
    if (!udev_) {
        why = "no udev";
        return false;
    }
    libinput_.reset(libinput_udev_create_context(&DEVICE_ACCESS, this, udev_.get()));
    if (!libinput_ || libinput_udev_assign_seat(libinput_.get(), "seat0") != 0) {
        // With the context dropped, fd gives -1, which poll() passes over, and take does nothing,
        // so a caller may go on using the object after a failed open.
        libinput_.reset();
        why = "libinput cannot watch the devices of seat0";
        return false;
    }
    return true;
}

int ConsoleInput::fd() const {
    return libinput_ ? libinput_get_fd(libinput_.get()) : -1;
}

void ConsoleInput::take(int width, int height, InputQueue& queue) {
    if (!libinput_) {
        return;
    }
    // Dispatching reads the devices into libinput's own queue; the loop then empties it until a
    // null event. Each event belongs to the caller and must be destroyed, after handle has
    // finished with it.
    libinput_dispatch(libinput_.get());
    while (libinput_event* event = libinput_get_event(libinput_.get())) {
        handle(event, width, height, queue);
        libinput_event_destroy(event);
    }
}

void ConsoleInput::handle(libinput_event* event, int width, int height, InputQueue& queue) {
    const auto w = static_cast<std::uint32_t>(width);
    const auto h = static_cast<std::uint32_t>(height);
    switch (libinput_event_get_type(event)) {
    case LIBINPUT_EVENT_DEVICE_ADDED: {
        // A touch pad's tap is a click, as on a laptop.
        libinput_device* device = libinput_event_get_device(event);
        // The count is 0 for a device that cannot tap, a mouse for example, and its settings are
        // left alone.
        if (libinput_device_config_tap_get_finger_count(device) > 0) {
            libinput_device_config_tap_set_enabled(device, LIBINPUT_CONFIG_TAP_ENABLED);
        }
        break;
    }
    case LIBINPUT_EVENT_KEYBOARD_KEY: {
        libinput_event_keyboard* keyboard = libinput_event_get_keyboard_event(event);
        key(libinput_event_keyboard_get_key(keyboard),
            libinput_event_keyboard_get_key_state(keyboard) == LIBINPUT_KEY_STATE_PRESSED, queue);
        break;
    }
    case LIBINPUT_EVENT_POINTER_MOTION: {
        libinput_event_pointer* pointer = libinput_event_get_pointer_event(event);
        // A relative motion is passed on as a distance, unscaled by width and height.
        queue.push(PointerMotion{libinput_event_pointer_get_dx(pointer),
                                 libinput_event_pointer_get_dy(pointer)});
        break;
    }
    case LIBINPUT_EVENT_POINTER_MOTION_ABSOLUTE: {
        libinput_event_pointer* pointer = libinput_event_get_pointer_event(event);
        // The device's own range is mapped onto the given size: a point halfway across a tablet
        // gives x = 320 when the width is 640.
        queue.push(PointerInput{libinput_event_pointer_get_absolute_x_transformed(pointer, w),
                                libinput_event_pointer_get_absolute_y_transformed(pointer, h)});
        break;
    }
    case LIBINPUT_EVENT_POINTER_BUTTON: {
        libinput_event_pointer* pointer = libinput_event_get_pointer_event(event);
        const int button = driver_button(libinput_event_pointer_get_button(pointer));
        if (button >= 0) {
            queue.push(ButtonInput{button, libinput_event_pointer_get_button_state(pointer) ==
                                               LIBINPUT_BUTTON_STATE_PRESSED});
        }
        break;
    }
    case LIBINPUT_EVENT_TOUCH_DOWN:
    case LIBINPUT_EVENT_TOUCH_MOTION:
    case LIBINPUT_EVENT_TOUCH_UP: {
        libinput_event_touch* touch = libinput_event_get_touch_event(event);
        // Seat slots are unique across all touch devices of the seat, so fingers on two screens do
        // not share an entry in touches_.
        const std::int32_t slot = libinput_event_touch_get_seat_slot(touch);
        const auto type = libinput_event_get_type(event);
        // An up event carries no position, so the last one stored is used. A finger put down at
        // (100, 50) and moved to (120, 60) is lifted at (120, 60).
        if (type != LIBINPUT_EVENT_TOUCH_UP) {
            touches_[slot] = {libinput_event_touch_get_x_transformed(touch, w),
                              libinput_event_touch_get_y_transformed(touch, h)};
        }
        const Point at = touches_[slot];
        finger_.touch(type == LIBINPUT_EVENT_TOUCH_DOWN ? TouchPhase::down
                      : type == LIBINPUT_EVENT_TOUCH_UP ? TouchPhase::up
                                                        : TouchPhase::move,
                      slot, at.x, at.y, queue);
        // Erased only after its position was used. The table thus holds just the fingers still
        // down, which the cancel case relies on.
        if (type == LIBINPUT_EVENT_TOUCH_UP) {
            touches_.erase(slot);
        }
        break;
    }
    case LIBINPUT_EVENT_TOUCH_CANCEL:
        // A cancel lifts every finger in the table where it was last seen, so that finger_ is not
        // left waiting for an up that may not come.
        for (const auto& [slot, at] : touches_) {
            finger_.touch(TouchPhase::up, slot, at.x, at.y, queue);
        }
        touches_.clear();
        break;
    // A tablet's pen: where it points is the pointer, its tip the left button and its
    // first button the right one.
    case LIBINPUT_EVENT_TABLET_TOOL_AXIS:
    case LIBINPUT_EVENT_TABLET_TOOL_PROXIMITY:
    case LIBINPUT_EVENT_TABLET_TOOL_TIP: {
        libinput_event_tablet_tool* tool = libinput_event_get_tablet_tool_event(event);
        // The position goes into the queue ahead of the tip's button, so a press is taken at the
        // place where the pen touches and not where the pointer was before.
        queue.push(PointerInput{libinput_event_tablet_tool_get_x_transformed(tool, w),
                                libinput_event_tablet_tool_get_y_transformed(tool, h)});
        if (libinput_event_get_type(event) == LIBINPUT_EVENT_TABLET_TOOL_TIP) {
            queue.push(ButtonInput{0, libinput_event_tablet_tool_get_tip_state(tool) ==
                                          LIBINPUT_TABLET_TOOL_TIP_DOWN});
        }
        break;
    }
    case LIBINPUT_EVENT_TABLET_TOOL_BUTTON: {
        libinput_event_tablet_tool* tool = libinput_event_get_tablet_tool_event(event);
        // Only the first pen button is passed on; presses of others are dropped.
        if (libinput_event_tablet_tool_get_button(tool) == BTN_STYLUS) {
            queue.push(ButtonInput{1, libinput_event_tablet_tool_get_button_state(tool) ==
                                          LIBINPUT_BUTTON_STATE_PRESSED});
        }
        break;
    }
    default:
        break;
    }
}

// Only a press gives input, but presses and releases alike update the keyboard state. libinput
// sends no repeats, so a key held down arrives here once.
void ConsoleInput::key(std::uint32_t keycode, bool pressed, InputQueue& queue) {
    if (!keys_) {
        return;
    }
    const xkb_keycode_t code = keycode + 8; // evdev codes are XKB's less 8
    if (pressed) {
        const xkb_keysym_t keysym = xkb_state_key_get_one_sym(keys_.get(), code);
        // Stays empty for a key that makes no text, such as an arrow; the keysym then tells which
        // key it was.
        char text[16] = {};
        xkb_state_key_get_utf8(keys_.get(), code, text, sizeof text);
        // The call gives -1 when the keymap has no such modifier; comparing with 0 makes that
        // count as not held.
        const bool ctrl = xkb_state_mod_name_is_active(keys_.get(), XKB_MOD_NAME_CTRL,
                                                       XKB_STATE_MODS_EFFECTIVE) > 0;
        const bool alt = xkb_state_mod_name_is_active(keys_.get(), XKB_MOD_NAME_ALT,
                                                      XKB_STATE_MODS_EFFECTIVE) > 0;
        for (const HostInput& input : console_key_inputs(keysym, text, ctrl, alt)) {
            queue.push(input);
        }
    }
    // The update comes after the lookup, so a key is read under the modifiers held before it.
    // Shift's press is recorded here and the A that follows is read as a capital. Without the
    // update on release, Shift would stay down for all later keys.
    xkb_state_update_key(keys_.get(), code, pressed ? XKB_KEY_DOWN : XKB_KEY_UP);
}

} // namespace host
