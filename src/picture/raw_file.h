// The reader of headerless raw files: rows of equal width, top row first, one byte
// a pixel.
#pragma once

#include <cstdint>

#include "picture/row_image.h"

// Fills image rows first_row .. end_row - 1 with the file's rows, width bytes each,
// stored from byte first_column. 0, or the first code that applies:
// -1 no image, -21 end_row or width negative, -22 first_row or first_column
// negative, RAW_OPEN_FAILED the file cannot be opened, RAW_NO_SCRATCH no memory for
// the scratch row (kiosk_format/files.h).
std::int16_t load_raw_rows(const char* name, RowImage image, std::int16_t first_row,
                           std::int16_t first_column, std::int16_t end_row, std::int16_t width);
