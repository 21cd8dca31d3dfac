// Video modes, the two palettes, and full-screen presentation of 640x400 pictures.
#pragma once

#include <cstdint>

#include "kiosk_format/adapters.h"
#include "picture/row_image.h"
#include "platform/video_bios.h"

// Chosen once at start-up; read by presentation.
extern std::int16_t AdapterType;

// Palette kinds for load_palette: the numbers of the modes they are shown in.
constexpr std::int16_t BROWSER_PALETTE = pc::MODE_PLANAR;
constexpr std::int16_t CUBE_PALETTE = pc::MODE_VGA256;

// Nonzero when the mode is set, 0 when the adapter cannot show it (pc::MODE_TEXT,
// pc::MODE_PLANAR, pc::MODE_VGA256).
std::uint16_t set_video_mode(std::int16_t mode);

// The previous colour word (0x00BBGGRR) of the entry, or -1 when index or colour is
// out of range.
std::int32_t remap_palette_entry(std::int16_t index, std::int32_t colour);

// Loads BROWSER_PALETTE (18) or CUBE_PALETTE (19); 0.
std::int16_t load_palette(std::int16_t kind);

void set_mode_keep_palette(std::int16_t mode);
void cube_colours_low16();

// 0 shown, -1 no image, -21 bad region.
std::int16_t show_picture(RowImage image, std::int16_t dest_row, std::int16_t dest_col,
                          std::int16_t first_row, std::int16_t first_col, std::int16_t end_row,
                          std::int16_t end_col);
std::int16_t select_bank(std::uint8_t bank, std::int16_t adapter);
