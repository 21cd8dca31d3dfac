// The information panel: an entry's highlighted outline and the start of its text.
#pragma once

#include <cstdint>

void show_place_info(std::int16_t n);
