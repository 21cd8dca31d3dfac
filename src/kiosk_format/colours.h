// The colours of the browser screen, the pictures' colour cube, and the one colour of
// the cube that two of the adapters do not show as the cube has it: the program's
// palettes and the tools' conversions read them here.
#pragma once

#include <cstdint>

// Colour roles of the browser screen; the strips and the map use the same 16 colours.
constexpr std::int16_t BACKGROUND_COLOUR = 0;
constexpr std::int16_t FRAME_COLOUR = 13;
constexpr std::int16_t PANEL_COLOUR = 5;
constexpr std::int16_t SHADOW_COLOUR = 8;
constexpr std::int16_t BAR_COLOUR = 9;
constexpr std::int16_t LABEL_COLOUR = 15;
constexpr std::int16_t OUTLINE_COLOUR = 4;
constexpr std::int16_t HIGHLIGHT_COLOUR = 14;
constexpr std::int16_t INFO_TEXT_COLOUR = 6;

// The browser's 16 colours, red, green and blue of 6 bits.
extern const std::uint8_t BROWSER_COLOURS[16][3];

// Entry i of the colour cube (2-3-3 pixel bytes), as 6-bit red, green and blue.
void cube_colour(int i, std::uint8_t rgb[3]);

// The browser's mode set loads DAC entries 0 to BORDER_DAC_ENTRY: its 16 colours and
// the border's black after them. Paradise and ATI keep the DAC when they show a
// picture, and the program puts back only entries 0 to 15 of the cube, so there the
// pictures' colour BORDER_DAC_ENTRY shows black once the browser has been shown.
constexpr int BORDER_DAC_ENTRY = 16;
constexpr int BLACKED_OUT_CUBE_COLOUR = BORDER_DAC_ENTRY;
