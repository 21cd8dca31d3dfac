// What a content package's maintainer scripts ask of deploy: its kiosk deployed once
// per version (a postinst run again after a power cut finds it shown and copies
// nothing), and on removal the kiosk before it back, when the package's kiosk is
// the one shown.
#pragma once

#include <optional>
#include <string>

#include "deploy/deploy.h"
#include "deploy/package_origin.h"

namespace tool {

// The package of the kiosk shown under root, if it came from one.
std::optional<PackageOrigin> shown_package(const std::string& root);

// When the kiosk shown came from the package name, switches back to the kiosk before
// it, unless that came from the same package too (an older version of it) or is
// gone: then the kiosk stays, as a copy of its own, and the line says so. True when
// it switched. Either way a kiosk of name kept as previous is removed: a package
// removed is never gone back to.
bool roll_back_package(const std::string& root, const std::optional<std::string>& conf,
                       const std::string& name, const Say& say);

} // namespace tool
