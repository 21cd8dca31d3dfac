/*
 * Holds the browser's palette and works out the pictures' cube colours from the bits of the index.
 */
#include "kiosk_format/colours.h"

const std::uint8_t BROWSER_COLOURS[16][3] = {
    {26, 26, 26}, {63, 21, 21}, {0, 42, 0},   {0, 42, 42},  {63, 0, 0},   {31, 0, 10},
    {47, 47, 21}, {21, 21, 21}, {0, 0, 0},    {31, 0, 31},  {21, 63, 21}, {21, 63, 63},
    {15, 0, 42},  {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

// Full bits stay below 63: 0xFF gives 48, 56, 56.
void cube_colour(int i, std::uint8_t rgb[3]) {
    rgb[0] = static_cast<std::uint8_t>((i & 0x03) << 4);
    rgb[1] = static_cast<std::uint8_t>((i & 0x1C) << 1);
    rgb[2] = static_cast<std::uint8_t>((i & 0xE0) >> 2);
}
