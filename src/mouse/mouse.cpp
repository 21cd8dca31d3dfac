#include "mouse/mouse.h"

#include "platform/mouse_driver.h"

MouseState mouse_state;

namespace {

enum : std::uint16_t {
    SHOW_POINTER = 1,
    HIDE_POINTER = 2,
    GET_STATE = 3,
    SET_POSITION = 4,
    PRESS_INFO = 5,
    RELEASE_INFO = 6,
    X_LIMITS = 7,
    Y_LIMITS = 8,
};

constexpr std::uint16_t LEFT_BUTTON = 0;
constexpr std::uint16_t RIGHT_BUTTON = 1;

// One driver call with the registers not named left 0; the answers are dropped.
void call_function(std::uint16_t function, std::uint16_t bx = 0, std::uint16_t cx = 0,
                   std::uint16_t dx = 0) {
    std::uint16_t ax = function;
    mouse_call(ax, bx, cx, dx);
}

} // namespace

void mouse_call(std::uint16_t& ax, std::uint16_t& bx, std::uint16_t& cx, std::uint16_t& dx) {
    pc::MouseRegisters registers{ax, bx, cx, dx};
    pc::mouse_interrupt(registers);
    ax = registers.ax;
    bx = registers.bx;
    cx = registers.cx;
    dx = registers.dx;
}

// The driver counts shows and hides; one show per hide keeps the two in step.
void mouse_show() {
    if (mouse_state.pointer_visible == 0) {
        call_function(SHOW_POINTER);
    }
    mouse_state.pointer_visible = 1;
}

void mouse_hide() {
    call_function(HIDE_POINTER);
    mouse_state.pointer_visible = 0;
}

void mouse_read() {
    std::uint16_t ax = GET_STATE, bx = 0, cx = 0, dx = 0;
    mouse_call(ax, bx, cx, dx);
    mouse_state.buttons = bx;
    mouse_state.x = cx;
    mouse_state.y = dx;
}

void mouse_set_position(std::int16_t x, std::int16_t y) {
    call_function(SET_POSITION, 0, static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y));
}

// Asking for a button's press and release information resets its counts.
void mouse_clear_counters() {
    call_function(PRESS_INFO, LEFT_BUTTON);
    call_function(PRESS_INFO, RIGHT_BUTTON);
    call_function(RELEASE_INFO, LEFT_BUTTON);
    call_function(RELEASE_INFO, RIGHT_BUTTON);
}

void mouse_set_x_limits(std::int16_t min, std::int16_t max) {
    call_function(X_LIMITS, 0, static_cast<std::uint16_t>(min), static_cast<std::uint16_t>(max));
}

void mouse_set_y_limits(std::int16_t min, std::int16_t max) {
    call_function(Y_LIMITS, 0, static_cast<std::uint16_t>(min), static_cast<std::uint16_t>(max));
}
