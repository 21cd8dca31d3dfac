/*
 * Turns the adapter argument's text into a number, and a number into one of the three adapters.
 */
#include "kiosk_format/adapters.h"

#include <climits>
#include <cstdlib>

std::int16_t adapter_argument(const char* text) {
    const long value = std::strtol(text, nullptr, 10);
    // On overflow strtol gives the nearest limit of long, so overlong numbers end here too.
    if (value < SHRT_MIN || value > SHRT_MAX) {
        return ADAPTER_VGA;
    }
    return static_cast<std::int16_t>(value);
}

std::int16_t adapter_selected(std::int16_t value) {
    return value == ADAPTER_PARADISE || value == ADAPTER_ATI ? value : ADAPTER_VGA;
}
