// What the commands that write a file do about one already there.
#pragma once

#include <filesystem>
#include <string>

#include "support/atomic_file.h"
#include "support/tool_error.h"

namespace tool {

// An existing output is replaced only when it is a file of the kind being written
// (is_kind judges its first bytes and its size), or when --force says so.
template <class IsKind>
void refuse_overwriting(const std::string& output, const std::string& kind, IsKind is_kind) {
    std::error_code error;
    const auto status = std::filesystem::status(output, error);
    if (!std::filesystem::exists(status)) {
        return;
    }
    if (std::filesystem::is_regular_file(status)) {
        const std::string bytes = read_whole_file(output);
        if (is_kind(bytes.substr(0, 8), bytes.size())) {
            return;
        }
    }
    throw ToolError(output + ": exists and is not " + kind +
                    "; it was not overwritten (give --force to replace it)");
}

// A PNG, by its signature: what refuse_overwriting replaces for a command writing one.
inline bool is_png(const std::string& head, std::size_t) {
    return head.starts_with("\x89PNG\r\n\x1A\n");
}

} // namespace tool
