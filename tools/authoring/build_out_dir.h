// What build refuses to replace: an output directory that is or holds the source
// folder, that is not a directory, or that holds files no build made, which a rebuild
// would lose.
#pragma once

#include "authoring/build_state.h"

namespace tool {

// Throws ToolError for an out_dir that is not a build's or would take the source with it.
void refuse_foreign_out_dir(const BuildState& state);

// A rebuild replaces out_dir as a whole: a file in it that no build made (one the
// operator put there) would be lost, so it is named (ToolError) and nothing is done.
// Needs state.old_cache loaded.
void refuse_files_no_build_made(const BuildState& state);

} // namespace tool
