/*
 * Holds the parts of the shared build state that need code: the paths fixed at the start, the
 * operator's messages with their counts, and the way from a manifest outline to the screen. The
 * screen functions need geometry, which make_map sets.
 */
#include "authoring/build_state.h"

namespace tool {

namespace fs = std::filesystem;

namespace {

// Absolute and without a trailing separator, so that its parent holds the build
// that replaces it.
fs::path directory_path(const std::string& name) {
    // "out/kiosk/" has an empty last component, and its parent_path is "out/kiosk". Left as it
    // was, its parent would be the directory itself.
    fs::path path = fs::absolute(name).lexically_normal();
    return path.has_filename() ? path : path.parent_path();
}

} // namespace

// The request is kept by reference and must outlive the state. manifest_path is built from source,
// so source must stay declared before it.
BuildState::BuildState(const BuildRequest& request)
    : request(request), source(request.source_dir), out(directory_path(request.out_dir)),
      manifest_path((source / MANIFEST_NAME).string()) {}

void BuildState::note(Severity severity, int line, const std::string& where,
                      const std::string& what) {
    std::string text = manifest_path;
    if (line > 0) {
        text += ":" + std::to_string(line);
    }
    text += ": ";
    if (!where.empty()) {
        text += where + ": ";
    }
    text += severity == Severity::error     ? "error: "
            : severity == Severity::warning ? "warning: "
                                            : "note: ";
    result.messages.push_back(text + what);
    // A note adds a message but changes neither count.
    if (severity != Severity::note) {
        ++(severity == Severity::error ? result.errors : result.warnings);
    }
}

ScreenRect BuildState::screen_of(const PlaceSource& p) const {
    return {geometry->screen_y(p.y1), geometry->screen_x(p.x1), geometry->screen_y(p.y2),
            geometry->screen_x(p.x2)};
}

Rectangle BuildState::screen_rectangle(const PlaceSource& p) const {
    const ScreenRect s = screen_of(p);
    return {static_cast<std::int16_t>(s.top), static_cast<std::int16_t>(s.left),
            static_cast<std::int16_t>(s.bottom), static_cast<std::int16_t>(s.right)};
}

} // namespace tool
