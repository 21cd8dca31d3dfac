/*
 * Writes a kiosk's package name and version as environment lines and reads them back, and takes
 * the same pair from the command line. origin_environment and origin_of_environment are two halves
 * of one format, so a change to the keys or the quoting must be made in both.
 */
#include "deploy/package_origin.h"

#include <fstream>
#include <sstream>

#include "deploy/debian_names.h"
#include "deploy/deploy.h"
#include "support/tool_error.h"

namespace tool {

namespace fs = std::filesystem;

namespace {

// The equals sign is part of the key: without it, the KIOSK_PACKAGE_VERSION line would also match
// as the package name.
constexpr const char* PACKAGE_KEY = "KIOSK_PACKAGE=";
constexpr const char* VERSION_KEY = "KIOSK_PACKAGE_VERSION=";

// Strips one surrounding pair of single quotes and nothing more, as origin_environment adds no
// escapes. '1.2' becomes 1.2; a lone quote is shorter than two characters and stays.
std::string unquoted(std::string value) {
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

} // namespace

std::string describe(const PackageOrigin& origin) {
    return origin.name + " " + origin.version;
}

std::string origin_environment(const PackageOrigin& origin) {
    return std::string(PACKAGE_KEY) + "'" + origin.name + "'\n" + VERSION_KEY + "'" +
           origin.version + "'\n";
}

std::optional<PackageOrigin> deployed_origin(const fs::path& kiosk) {
    std::ifstream file(kiosk / COMMAND_LINE_FILE);
    std::ostringstream text;
    // If the file cannot be opened nothing is inserted, the text stays empty and the result is no
    // origin, not an error.
    text << file.rdbuf();
    return origin_of_environment(text.str());
}

// Other lines are skipped, and the last of several lines with the same key counts. Only the name
// decides whether there is an origin: a name without a version is returned with an empty version.
std::optional<PackageOrigin> origin_of_environment(const std::string& text) {
    std::istringstream lines(text);
    PackageOrigin origin;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(PACKAGE_KEY)) {
            origin.name = unquoted(line.substr(std::string(PACKAGE_KEY).size()));
        } else if (line.starts_with(VERSION_KEY)) {
            origin.version = unquoted(line.substr(std::string(VERSION_KEY).size()));
        }
    }
    if (origin.name.empty()) {
        return std::nullopt;
    }
    return origin;
}

PackageOrigin parse_origin(const std::string& text) {
    // Split at the first equals sign: a=1=2 gives the name a and the version 1=2, which is then
    // checked as a whole.
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) {
        throw ToolError("--package takes NAME=VERSION, not '" + text + "'");
    }
    PackageOrigin origin{text.substr(0, equals), text.substr(equals + 1)};
    check_package_name(origin.name);
    check_package_version(origin.version);
    return origin;
}

} // namespace tool
