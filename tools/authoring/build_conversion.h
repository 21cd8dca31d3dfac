// The cached conversion: the source files a build reads, and each output taken over
// from the last build when nothing it was made from changed, else made afresh.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "authoring/build_state.h"

namespace tool {

// A source of the manifest, refused (reported) when it is absolute or leads out of
// the source folder, by ".." or by a symlink: a build shows only the folder's own
// files, never one of the system's.
bool inside_source(BuildState& state, const std::string& name, int line, const std::string& where,
                   const std::string& what);

// The hash of a source file, or nothing (reported) when it cannot be read.
std::optional<std::uint64_t> source_key(BuildState& state, const std::string& file, int line,
                                        const std::string& where, const std::string& what);

// Makes an output's bytes; may set its detail, which the cache keeps with it.
using MakeOutput = std::function<std::vector<std::uint8_t>(std::string& detail)>;

// Writes an output into the kiosk: taken over from the last build when its key is
// the same, else made afresh. A source that cannot be read is reported at the
// manifest's line for it.
void write_output(BuildState& state, const std::string& name, std::uint64_t key,
                  const std::string& detail, int line, const std::string& where,
                  const MakeOutput& make);

} // namespace tool
