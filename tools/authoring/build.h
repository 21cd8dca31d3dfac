// Building a kiosk's raw files from a source folder of ordinary files and its
// kiosk.toml.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "authoring/manifest.h"
#include "content/check.h"

namespace tool {

struct BuildRequest {
    std::string source_dir;
    std::string out_dir;
    // Called with the finished kiosk's directory, before it becomes out_dir, and check's
    // report on it.
    std::function<void(const std::string& directory, const Manifest& manifest,
                       const CheckReport& check)>
        finish;
    // The vgakiosk program that makes the kiosk's preview.png; empty: no preview.
    std::string preview_kiosk = {};
    // The manifest to build from instead of source_dir's kiosk.toml (an editor's unsaved
    // content); its messages still name source_dir's kiosk.toml and the text's lines.
    std::optional<std::string> manifest_text = {};
};

struct BuildResult {
    std::vector<std::string> messages; // "kiosk.toml:LINE: place 'NAME': warning: ..."
    int errors = 0;
    int warnings = 0;
    std::vector<std::string> converted; // the kiosk's files made afresh, in order
    int reused = 0;                     // files taken over unchanged from the last build
    int entries = 0;
    int places = 0;
    // A kiosk stands without its preview: why preview.png could not be made, or
    // empty; and what the kiosk printed when it ended before its browser was complete.
    std::string preview_error;
    std::string preview_kiosk_output;
};

// Converts what changed since the last build into out_dir, checks the kiosk as
// check does and, unless it found an error, replaces out_dir with it as a whole.
// Throws ToolError for a manifest that cannot be read or an out_dir that is not a
// build's.
BuildResult build_kiosk(const BuildRequest& request);

// 0 clean, 1 built with warnings, 2 not built.
int exit_status(const BuildResult& result);

} // namespace tool
