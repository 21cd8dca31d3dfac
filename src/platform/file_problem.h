// Why a file cannot be opened for reading, told to the operator: the reason and the
// directory its name was looked up in.
#pragma once

#include <string>

namespace pc {

struct FileProblem {
    std::string reason;    // "not found", "a directory" or "cannot be read (why)"
    std::string directory; // absolute
};

FileProblem file_problem(const char* name);

} // namespace pc
