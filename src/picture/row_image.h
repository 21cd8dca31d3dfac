// Pictures held as tables of separately allocated rows, and the same shape with
// rows of 16-bit values. Allocation is all or nothing.
#pragma once

#include <cstdint>

#include "kiosk_format/files.h"
#include "platform/memory.h"

// A table of row pointers, row 0 at the top, one byte a pixel. It holds neither
// count nor width: whoever allocates it keeps them.
using RowImage = std::uint8_t**;
using RecordTable = std::int16_t**;

// The picture buffer, PICTURE_ROWS x PICTURE_WIDTH, that every raw file is read into
// in turn.
extern RowImage picture_buffer;

// count rows of width bytes, or nullptr with nothing left allocated.
RowImage alloc_rows(std::uint16_t count, std::uint16_t width, pc::AllocSite site);
void free_rows(RowImage image, std::uint16_t count);

// count rows of words signed 16-bit values, or nullptr with nothing left allocated.
RecordTable alloc_records(std::uint16_t count, std::uint16_t words, pc::AllocSite site);
void free_records(RecordTable table, std::uint16_t count);
