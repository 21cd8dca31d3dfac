// The browsing loop and the main cycle.
#pragma once

#include <cstdint>

[[noreturn]] void run_main_cycle();
