// The information panel: an entry's highlighted outline and the start of its text.
#pragma once

#include <cstdint>

void show_place_info(std::int16_t n);

// The text file name of a stored picture line: its last four characters dropped,
// "txt" appended. name must hold LINE_BUFFER_BYTES + 3 bytes.
void derive_text_name(const char* picture_line, char* name);
