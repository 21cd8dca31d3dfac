// The mouse driver on software interrupt 33h, functions 0 to 8, and its feed from
// the host: the physical pointer and buttons.
#pragma once

#include <cstdint>

namespace pc {

struct MouseRegisters {
    std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
};

// Software interrupt 33h. Without an installed driver it changes nothing.
void mouse_interrupt(MouseRegisters& registers);

// Host side.
void install_mouse_driver(bool present);          // before the program starts; present by default
void mouse_moved_to(int x, int y);                // screen pixels; the driver confines them at once
void mouse_button_changed(int button, bool down); // 0 left, 1 right

// What the pointer looks like now: drawn while visible, tip at (x, y).
struct PointerView {
    bool visible = false;
    int x = 0;
    int y = 0;
};
PointerView mouse_pointer();

// Changes with everything that changes the drawn pointer.
std::uint64_t mouse_generation();

// The arrow: 16 rows of 16 pixels, bit 15 the leftmost. A pixel in screen_mask keeps
// the screen's value where set; then the cursor_mask bits are XORed in, with the
// value 15 (white on the 16-colour screen). The tip is pixel (0, 0).
struct PointerShape {
    std::uint16_t screen_mask[16];
    std::uint16_t cursor_mask[16];
};
const PointerShape& pointer_shape();

// Back to power-up: a driver installed, buttons up, nothing reset (part of
// reset_machine).
void reset_mouse_driver();

} // namespace pc
