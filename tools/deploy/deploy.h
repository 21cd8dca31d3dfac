// Putting a kiosk on the kiosk machine, the one that vgakiosk.service shows.
//
// Under the root (/srv/vgakiosk) each kiosk put there has a directory of its own,
// kiosk-YYYYMMDD-HHMMSS, holding a copy of the kiosk and its command line in
// kiosk.env (KIOSK_MAP, KIOSK_CATALOGUE, KIOSK_ADAPTER). The symlink current names
// the kiosk shown, previous the one before. The service runs in root/current with
// root/current/kiosk.env, so that the kiosk and its command line change together, in
// one rename that swaps a new symlink with current (RENAME_EXCHANGE): the commit
// point, after which the new link names the kiosk replaced and becomes previous.
// Everything is synced to disk before it, and the symlinks' directory after it; a
// power cut at any moment leaves the old kiosk or the new one, whole, and previous
// never names the kiosk shown. Room is made before the copy, and a deploy that fails
// removes what it made.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "deploy/package_origin.h"

namespace tool {

inline constexpr const char* DEFAULT_DEPLOY_ROOT = "/srv/vgakiosk";
inline constexpr const char* DEFAULT_KIOSK_CONF = "/etc/vgakiosk/kiosk.conf";
// In each deployed kiosk's directory: its command line, as the service reads it.
inline constexpr const char* COMMAND_LINE_FILE = "kiosk.env";

// What a deploy says as it goes, a line at a time.
using Say = std::function<void(const std::string& line)>;

struct DeployRequest {
    std::string kiosk;     // a built kiosk's directory, or a source folder with kiosk.toml
    std::string map;       // the command line; for a source folder, taken from kiosk.toml
    std::string catalogue; //
    std::string adapter;   // 0, 1 or 2
    std::string root = DEFAULT_DEPLOY_ROOT;
    std::optional<std::string> conf;      // kiosk.conf to write, if any
    std::optional<PackageOrigin> package; // the content package it comes from, if any
};

// Checks (or builds) the kiosk, copies it under the root, switches current to it,
// keeps the one it replaces as previous and removes older ones. 0: deployed; 1:
// deployed, with warnings; 2: refused (the findings said why), nothing changed.
// Throws ToolError for what stops it (nothing changed unless it says so).
int deploy_kiosk(const DeployRequest& request, const Say& say);

// Switches current back to previous (and previous to what was current), in one
// step. 0: switched; 1: switched, but kiosk.conf not rewritten.
int roll_back(const std::string& root, const std::optional<std::string>& conf, const Say& say);

} // namespace tool
