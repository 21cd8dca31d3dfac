// A seeded random visitor for long headless runs of the sample kiosk: people arrive at
// random, click places, step through series, view pictures, press keys and the right
// button, hold the button down, and leave, so that the kiosk passes through every kind
// of screen again and again.
#pragma once

#include <string>

namespace blackbox {

// The input script for hours of virtual time. The same seed gives the same visitors,
// so a shorter script is the start of a longer one.
std::string soak_visitor_script(unsigned seed, double hours);

} // namespace blackbox
