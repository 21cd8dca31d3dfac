// Loading an entry's picture, and the attract show.
#pragma once

#include <cstdint>

void load_entry_picture(std::int16_t n);
std::int16_t run_attract_show();
