// Typed text as the PC's keyboard delivered it: characters of code page 437.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace host {

// The code page 437 code of a printable character, or -1 when the code page has none.
int cp437_code(char32_t character);

// The codes of the printable characters of a UTF-8 text, in order; characters without
// a code, control characters and malformed bytes are dropped.
std::vector<std::uint8_t> cp437_codes(std::string_view utf8);

} // namespace host
