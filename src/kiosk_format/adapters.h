// The kiosk's third argument: which display adapter shows the pictures.
#pragma once

#include <cstdint>

constexpr std::int16_t ADAPTER_VGA = 0;
constexpr std::int16_t ADAPTER_PARADISE = 1;
constexpr std::int16_t ADAPTER_ATI = 2;

// The integer value of text as the standard string-to-integer conversion reads it:
// leading blanks and a sign, digits up to the first other character, no digits 0. A
// value beyond 16 bits gives ADAPTER_VGA.
std::int16_t adapter_argument(const char* text);

// The adapter that a value of the argument selects: 1 Paradise, 2 ATI, any other
// value plain VGA.
std::int16_t adapter_selected(std::int16_t value);
