// A moment as the operator reads it: the date and time of the machine the tool
// runs on, with its zone.
#pragma once

#include <ctime>
#include <string>

namespace tool {

// "2027-01-01 19:26:09 UTC".
std::string local_time(std::time_t time);

} // namespace tool
