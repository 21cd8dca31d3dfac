// A kiosk machine for vgakiosk-tool deploy in a scratch directory (the kiosks under
// srv/, kiosk.conf beside, given with --root and --conf, so that no systemd is
// needed), the kiosks deployed to it, and what the tests compare.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "blackbox/harness.h"

namespace blackbox {

using Strings = std::vector<std::string>;

// Every entry under a directory: a file's bytes, a link's target, "dir" for a
// directory; kiosk.env apart, as the command line.
using Tree = std::map<std::string, std::string>;
Tree tree_of(const std::filesystem::path& top, bool with_command_line = true);

struct Machine {
    KioskDir dir;
    std::string place = "."; // of srv and kiosk.conf in dir
    std::filesystem::path root() const { return (dir.file(place) / "srv").lexically_normal(); }
    std::filesystem::path conf() const {
        return (dir.file(place) / "kiosk.conf").lexically_normal();
    }

    RunResult deploy(const Strings& arguments) const;
    std::filesystem::path current() const;
    // What the root holds besides its kiosks and their two links: nothing, after a
    // deploy that ended by itself.
    Strings strays() const;
    // The kiosks' directories in the root, in name order.
    Strings kiosks() const;
    std::string link(const char* name) const;
};

// The sample kiosk, and a second one that differs from it in one picture.
struct Kiosks {
    KioskDir a, b;
    Kiosks();
    Strings with(const KioskDir& k, const char* adapter) const;
};

// Deployed: 0, or 1 with check's warnings (the sample's pictures hold colour 16).
bool deployed(const RunResult& run);

// kiosk.env of the sample kiosk on adapter.
std::string command_line_of(const char* adapter);

} // namespace blackbox
