// The DAC's colours: 256 entries of red, green and blue of 6 bits each, and how the
// monitor shows them.
#pragma once

#include <cstdint>

namespace pc {

// The 16 EGA colours: the colours of the text mode's attributes, the first 16
// entries of the default DAC, and what the 16-colour mode starts with.
inline constexpr std::uint8_t EGA_COLOURS[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

// A 6-bit DAC component as the 8-bit value the monitor shows.
constexpr std::uint8_t dac_to_8bit(std::uint8_t v) {
    return static_cast<std::uint8_t>((v << 2) | (v >> 4));
}

} // namespace pc
