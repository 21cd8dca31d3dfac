/*
 * Hashes bytes into 64 bits and writes such a value as text; one result passed as the next seed
 * chains several contents into one hash.
 */
#include "support/content_hash.h"

#include <cstdio>
#include <cstring>

namespace tool {

std::uint64_t content_hash(std::string_view bytes, std::uint64_t seed) {
    constexpr std::uint64_t PRIME = 0x100000001B3ULL;
    std::uint64_t h = seed;
    std::size_t at = 0;
    // Eight bytes at a time, then the rest one by one.
    for (; at + 8 <= bytes.size(); at += 8) {
        std::uint64_t word;
        // memcpy reads a word at any alignment; 13 bytes make one word and five single steps.
        std::memcpy(&word, bytes.data() + at, 8);
        h = (h ^ word) * PRIME;
        // Multiplying carries changes only upwards; this brings high bits back down.
        h ^= h >> 29;
    }
    for (; at < bytes.size(); ++at) {
        h = (h ^ static_cast<unsigned char>(bytes[at])) * PRIME;
    }
    return h;
}

std::string hex_digits(std::uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

} // namespace tool
