// Which content package a deployed kiosk came from. A kiosk installed from a package
// (vgakiosk-tool package) carries the package's name and version in its kiosk.env,
// beside its command line, as KIOSK_PACKAGE and KIOSK_PACKAGE_VERSION: they are
// switched with the kiosk in the same rename, so what is shown and where it came
// from never disagree. The service ignores them; status and the package's scripts
// read them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tool {

struct PackageOrigin {
    std::string name;
    std::string version;
    bool operator==(const PackageOrigin&) const = default;
};

// "NAME VERSION", as messages name a package.
std::string describe(const PackageOrigin& origin);

// The lines of kiosk.env that name the package.
std::string origin_environment(const PackageOrigin& origin);

// The package a deployed kiosk's directory came from, read from its kiosk.env (or
// from that file's text); none for a kiosk deployed from a directory, or when there
// is no such kiosk.
std::optional<PackageOrigin> deployed_origin(const std::filesystem::path& kiosk);
std::optional<PackageOrigin> origin_of_environment(const std::string& text);

// "NAME=VERSION", as deploy's --package takes it. Throws ToolError for a name or a
// version that Debian would not take.
PackageOrigin parse_origin(const std::string& text);

} // namespace tool
