/*
 * Formats a time in the machine's zone, using localtime_r's caller-owned buffer.
 */
#include "support/local_time.h"

namespace tool {

std::string local_time(std::time_t time) {
    std::tm parts{};
    localtime_r(&time, &parts);
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %Z", &parts);
    return text;
}

} // namespace tool
