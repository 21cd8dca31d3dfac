// Counts as English writes them: "1 character", "2 characters", "0 errors".
#pragma once

#include <string>

namespace tool {

inline std::string counted(long long n, const char* one, const char* more) {
    return std::to_string(n) + " " + (n == 1 ? one : more);
}

} // namespace tool
