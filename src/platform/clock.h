// The system clock in whole seconds since the machine was switched on.
#pragma once

#include <cstdint>

namespace pc {

std::uint32_t clock_seconds();

} // namespace pc
