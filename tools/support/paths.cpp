/*
 * Compares places in the file system and makes up free names for new files.
 */
#include "support/paths.h"

#include <algorithm>
#include <ctime>

namespace tool {

namespace fs = std::filesystem;

bool lies_within(const fs::path& path, const fs::path& directory) {
    // Whole path components are compared, so /a/bc does not lie within /a/b.
    return std::mismatch(directory.begin(), directory.end(), path.begin(), path.end()).first ==
           directory.end();
}

std::string stamped_name(const fs::path& directory, const std::string& base) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    std::string name = base + "-" + stamp;
    std::error_code error;
    // symlink_status does not follow links, so a dangling symlink also counts as a taken name.
    for (int n = 2; fs::exists(fs::symlink_status(directory / name, error)); ++n) {
        name = base + "-" + stamp + "-" + std::to_string(n);
    }
    return name;
}

} // namespace tool
