// The program: start-up with the splash, browser set-up, then the main cycle.
#pragma once

#include <cstdint>

// argv[0] is the program's name; argv[1..3] the map, the catalogue and the adapter.
// Never returns: the program ends through fatal_exit.
[[noreturn]] void vgakiosk_main(int argc, char** argv);

// Reads the clock until more than 5 seconds have passed since the first reading.
void five_second_hold();
