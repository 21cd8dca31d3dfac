// The texts of a content package besides its kiosk: the control file, the maintainer
// scripts that deploy it and bring back the kiosk before it, and the documentation
// files that Debian asks of every package.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace tool {

inline constexpr const char* PACKAGED_KIOSKS = "/usr/share/vgakiosk/kiosks";

struct PackageFacts {
    std::string package;    // vgakiosk-kiosk-NAME
    std::string version;    //
    std::string maintainer; // "Name <address>"
    std::string title;      // the kiosk's title, for the description
    std::string directory;  // the kiosk's directory under PACKAGED_KIOSKS
    std::string map;        // the kiosk's command line
    std::string catalogue;  //
    std::string adapter;    //
    std::string vgakiosk;   // the vgakiosk version it depends on, at least
    std::uintmax_t installed_kib = 0;
};

std::string control_text(const PackageFacts& facts);

// configure: deploys the packaged kiosk (under $DPKG_ROOT when dpkg runs with --root,
// the service then left alone); fails when it did not come up and was rolled back.
std::string postinst_text(const PackageFacts& facts);

// remove: brings back the kiosk before this package's, when its kiosk is shown.
std::string postrm_text(const PackageFacts& facts);

std::string copyright_text(const PackageFacts& facts, std::time_t now);
std::string lintian_overrides_text(const PackageFacts& facts);
std::string changelog_text(const PackageFacts& facts, std::time_t now);

} // namespace tool
