#include "browser/text_name.h"

#include <cstring>

namespace {

constexpr int NAME_CHARACTERS = 80;

} // namespace

void derive_text_name(const char* picture_line, char* name) {
    // The stored line ends with its line end: dropping four characters drops it and
    // the three extension letters. A shorter line loses all it has.
    const std::size_t length = strnlen(picture_line, NAME_CHARACTERS);
    const std::size_t kept = length < 4 ? 0 : length - 4;
    std::memcpy(name, picture_line, kept);
    std::memcpy(name + kept, "txt", 4);
}
