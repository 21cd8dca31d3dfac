// The mouse service: the program's calls to the mouse driver and the polled state.
#pragma once

#include <cstdint>

struct MouseState {
    std::uint16_t pointer_visible = 0;
    std::uint16_t buttons = 0; // bit 0 left, bit 1 right; a click is exactly 1
    std::uint16_t x = 0;
    std::uint16_t y = 0;
};

extern MouseState mouse_state;

void mouse_call(std::uint16_t& ax, std::uint16_t& bx, std::uint16_t& cx, std::uint16_t& dx);
void mouse_show();
void mouse_hide();
void mouse_read();
void mouse_set_position(std::int16_t x, std::int16_t y);
void mouse_clear_counters();
void mouse_set_x_limits(std::int16_t min, std::int16_t max);
void mouse_set_y_limits(std::int16_t min, std::int16_t max);
