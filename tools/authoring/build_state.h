// What a build knows while it runs, shared by its steps: the request, the manifest,
// the last build's cache and this one's, the kiosk's entries, the map's geometry and
// the result so far; and how a step tells the operator what it found.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "authoring/build.h"
#include "authoring/build_cache.h"
#include "authoring/build_entries.h"
#include "authoring/manifest.h"
#include "authoring/map_geometry.h"
#include "content/catalogue_reader.h"
#include "content/check.h"
#include "content/shared_bounds.h"

namespace tool {

struct BuildState {
    explicit BuildState(const BuildRequest& request);

    // "kiosk.toml:LINE: place 'NAME', picture N (FILE): error: what"
    void note(Severity severity, int line, const std::string& where, const std::string& what);

    std::string source_path(const std::string& name) const { return (source / name).string(); }

    // A place's outline on screen, by the map's geometry.
    ScreenRect screen_of(const PlaceSource& p) const;
    Rectangle screen_rectangle(const PlaceSource& p) const;

    const BuildRequest& request;
    std::filesystem::path source, out, staging;
    std::string manifest_path;
    Manifest manifest;
    BuildCache old_cache, cache;
    std::vector<BuildEntry> entries;
    std::unordered_map<std::uint64_t, std::string> made; // key: the file first made with it
    std::optional<MapGeometry> geometry;
    BuildResult result;
    CheckReport check;
};

} // namespace tool
