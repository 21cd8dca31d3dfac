/*
 * Keeps a command from overwriting its own input by comparing what two paths lead to.
 */
#include "support/same_file.h"

#include <sys/stat.h>

#include "support/tool_error.h"

namespace tool {

void refuse_same_file(const std::string& input, const std::string& output) {
    struct stat in {
    }, out{};
    if (::stat(input.c_str(), &in) != 0 || ::stat(output.c_str(), &out) != 0) {
        // When either path cannot be examined, such as an output not yet made, nothing is refused.
        return;
    }
    if (in.st_dev == out.st_dev && in.st_ino == out.st_ino) {
        throw ToolError(output + ": is the input " + input +
                        " itself; writing it would destroy what is read. Give another output");
    }
}

} // namespace tool
