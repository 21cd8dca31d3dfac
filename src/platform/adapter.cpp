/*
 * Keeps the single display adapter state, resets it, writes teletype text into its cells and
 * decodes planar pixels from its memory. Callers reach the state by reference through adapter()
 * and may change it directly. The text functions raise generation after their changes, so a reader
 * that compares it with an earlier value sees that the screen needs redrawing. The default DAC is
 * computed once and copied into the state at each reset.
 */
#include "platform/adapter.h"

#include <algorithm>

#include "platform/dac.h"

namespace pc {

namespace {

Adapter the_adapter;

// The 256 colours a VGA BIOS loads by default: the 16 EGA colours, 16 greys, then a
// wheel of 24 hues at three saturations and three intensities, then black.
std::array<std::uint8_t, 768> make_default_dac() {
    std::array<std::uint8_t, 768> dac{};
    static const std::uint8_t greys[16] = {0,  5,  8,  11, 14, 17, 20, 24,
                                           28, 32, 36, 40, 45, 50, 56, 63};
    // For each intensity and saturation: the low component and the five steps up to high.
    static const std::uint8_t steps[3][3][5] = {
        {{0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63}},
        {{0, 7, 14, 21, 28}, {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28}},
        {{0, 4, 8, 12, 16}, {8, 10, 12, 14, 16}, {11, 12, 13, 15, 16}}};
    int entry = 0;
    for (const auto& colour : EGA_COLOURS) {
        // The index steps by one colour, not one byte, so entry n fills bytes 3n to 3n + 2; every
        // loop below carries the same count on.
        std::copy(colour, colour + 3, &dac[3 * entry++]);
    }
    for (std::uint8_t grey : greys) {
        dac[3 * entry] = dac[3 * entry + 1] = dac[3 * entry + 2] = grey;
        ++entry;
    }
    for (const auto& intensity : steps) {
        for (const auto& s : intensity) {
            const std::uint8_t lo = s[0], hi = s[4];
            // Blue to magenta to red to yellow to green to cyan and back to blue.
            for (int hue = 0; hue < 24; ++hue) {
                // Each phase moves one component in four steps while the other two hold still. In
                // the first table row, hue 5 has phase 1 and k = 1, so red stays at 63 and blue is
                // s[3] = 47. A falling component stops at s[1]; it reaches the low value as the
                // next phase begins.
                const int phase = hue / 4, k = hue % 4;
                const std::uint8_t up = s[k], down = s[4 - k];
                std::uint8_t r = lo, g = lo, b = lo;
                switch (phase) {
                case 0:
                    r = up, b = hi;
                    break;
                case 1:
                    r = hi, b = down;
                    break;
                case 2:
                    r = hi, g = up;
                    break;
                case 3:
                    r = down, g = hi;
                    break;
                case 4:
                    g = hi, b = up;
                    break;
                case 5:
                    g = down, b = hi;
                    break;
                }
                dac[3 * entry] = r;
                dac[3 * entry + 1] = g;
                dac[3 * entry + 2] = b;
                ++entry;
            }
        }
    }
    return dac; // entries 248 to 255 stay black
}

void scroll_text_up() {
    Adapter& a = the_adapter;
    // The ranges overlap, which std::copy allows here because the destination starts before the
    // source.
    std::copy(a.text.begin() + TEXT_COLUMNS, a.text.end(), a.text.begin());
    std::fill(a.text.end() - TEXT_COLUMNS, a.text.end(), TextCell{});
}

} // namespace

Adapter& adapter() {
    return the_adapter;
}

const std::array<std::uint8_t, 768>& default_dac() {
    // Built on the first call and shared from then on, so the returned reference stays valid.
    static const std::array<std::uint8_t, 768> dac = make_default_dac();
    return dac;
}

void reset_adapter(bool vga) {
    Adapter& a = the_adapter;
    a.vga = vga;
    a.mode = MODE_TEXT;
    a.default_palette_loading = true;
    a.memory.fill(0);
    a.dac = default_dac();
    a.paradise_pr0a = a.paradise_pr0b = 0;
    a.ati_index = 0;
    a.ati_extended.fill(0);
    a.interrupts_enabled = true;
    // Also homes the cursor and raises generation. The counter itself is not reset, so a value
    // remembered from before the reset does not match by accident.
    text_clear();
}

void text_teletype(std::string_view text) {
    Adapter& a = the_adapter;
    for (char c : text) {
        if (c == '\n') {
            a.cursor_column = 0;
            ++a.cursor_row;
        } else if (c == '\r') {
            a.cursor_column = 0;
        } else {
            a.text[a.cursor_row * TEXT_COLUMNS + a.cursor_column].character =
                static_cast<std::uint8_t>(c);
            if (++a.cursor_column == TEXT_COLUMNS) {
                a.cursor_column = 0;
                ++a.cursor_row;
            }
        }
        // Tested after each character, because the next one is stored at cursor_row without a
        // check. Filling the last cell of the bottom row therefore scrolls at once.
        if (a.cursor_row == TEXT_ROWS) {
            scroll_text_up();
            a.cursor_row = TEXT_ROWS - 1;
        }
    }
    ++a.generation;
}

void text_clear() {
    Adapter& a = the_adapter;
    a.text.fill(TextCell{});
    a.cursor_row = a.cursor_column = 0;
    ++a.generation;
}

std::uint8_t planar_pixel(int x, int y) {
    const std::size_t offset = static_cast<std::size_t>(y * PLANAR_ROW_BYTES + x / 8);
    // Bit 7 is the leftmost pixel of a byte: x = 10 lies in byte 1 of its row, at bit 5.
    const int bit = 7 - x % 8;
    std::uint8_t value = 0;
    for (int plane = 0; plane < 4; ++plane) {
        // Plane p supplies bit p of the value, so a pixel set in planes 0 and 2 only gives 5.
        value |= static_cast<std::uint8_t>(
            ((the_adapter.memory[plane * PLANE_BYTES + offset] >> bit) & 1) << plane);
    }
    return value;
}

} // namespace pc
