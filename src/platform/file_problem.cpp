/*
 * Works out, after an open has failed, what to tell the operator, by examining the name afresh
 * with stat and access instead of relying on the errno of the failed open.
 */
#include "platform/file_problem.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace pc {

FileProblem file_problem(const char* name) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path path = fs::absolute(name, error);
    FileProblem problem;
    problem.directory =
        (error ? fs::current_path(error) : path.parent_path()).lexically_normal().string();
    struct stat status = {};
    if (name[0] == '\0' || stat(name, &status) != 0) {
        // An empty name skips the stat call, so errno means nothing for it and the name is tested
        // again first.
        problem.reason = name[0] == '\0' || errno == ENOENT || errno == ENOTDIR
                             ? "not found"
                             : std::string("cannot be read (") + std::strerror(errno) + ")";
    } else if (S_ISDIR(status.st_mode)) {
        problem.reason = "a directory";
    } else {
        // If access finds the file readable, permissions do not explain the failure and errno
        // holds no reason, so a general input/output error is reported.
        const int why = access(name, R_OK) == 0 ? EIO : errno;
        problem.reason = std::string("cannot be read (") + std::strerror(why) + ")";
    }
    return problem;
}

} // namespace pc
