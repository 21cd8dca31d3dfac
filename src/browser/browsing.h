// The browsing loop and the main cycle.
#pragma once

#include <cstdint>

std::int16_t run_browsing();
[[noreturn]] void run_main_cycle();
