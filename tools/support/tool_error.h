// The one error the tools report: a one-line message that names the file.
#pragma once

#include <stdexcept>
#include <string>

namespace tool {

struct ToolError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace tool
