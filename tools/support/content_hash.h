// A hash that tells contents apart (FNV-1a over 64-bit words), for caches; not for
// security.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tool {

std::uint64_t content_hash(std::string_view bytes, std::uint64_t seed = 0xCBF29CE484222325ULL);

// Sixteen lower-case hexadecimal digits.
std::string hex_digits(std::uint64_t value);

} // namespace tool
