// A kiosk as a Debian package, for apt repositories and USB sticks: the kiosk's files
// under /usr/share/vgakiosk/kiosks/NAME, and maintainer scripts that deploy it with
// vgakiosk-tool deploy when it is installed or upgraded, and bring back the kiosk
// before it when it is removed (package/control_files.h). Built with dpkg-deb.
#pragma once

#include <functional>
#include <string>

namespace tool {

struct PackageRequest {
    std::string kiosk;      // a built kiosk's directory, or a source folder with kiosk.toml
    std::string map;        // a built kiosk's command line; a source folder's from kiosk.toml
    std::string catalogue;  //
    std::string adapter;    // 0, 1 or 2; 1 for a source folder unless given
    std::string out_dir;    // where the .deb is written
    std::string name;       // the kiosk's name; empty: its title, else its directory's name
    std::string version;    // empty: one that grows by itself (the date and time)
    std::string maintainer; // "Name <address>"
};

struct PackageResult {
    int status = 0;      // 0 made; 1 made, with warnings; 2 refused (the lines say why)
    std::string deb;     // the package file written
    std::string package; // its name
    std::string version; //
};

// Builds (or checks) the kiosk and writes its package into out_dir, saying what it
// does a line at a time. A kiosk with errors, or a version not above one of the same
// package already in out_dir, is refused and nothing is written. Throws ToolError.
PackageResult make_kiosk_package(const PackageRequest& request,
                                 const std::function<void(const std::string&)>& say);

} // namespace tool
