// Snapshots of the screen as image files.
#pragma once

#include <string>

#include "host/frame.h"

namespace host {

// Writes frame to path as PNG (png true) or binary PPM (P6); false, with the reason
// in error, when the file cannot be written.
bool write_snapshot(const Frame& frame, const std::string& path, bool png, std::string& error);

} // namespace host
