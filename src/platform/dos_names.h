// Finding a file by name as DOS finds it, on a file system whose names are
// case-sensitive: kiosks copied from DOS arrive with upper-case names, or with
// lower-case ones from a FAT mount, while their catalogues name them either way.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pc {

struct DosLookup {
    std::string path; // the file found, as this machine names it; empty when none
    // Names that matched as well, ignoring case, where the lookup took the first of
    // several in byte order; as this machine names them.
    std::vector<std::string> passed_over;
    explicit operator bool() const { return !path.empty(); }
};

// A backslash separates directories, as does a slash. The name as given is taken
// when it exists; otherwise each part of it in turn, directories first, is the entry
// of that name if there is one, else the first in byte order whose name equals it
// ignoring ASCII case. A relative name starts in directory (the current one when
// empty). A drive letter ("C:") is not mapped: such a name is never found.
DosLookup look_up_as_dos(std::string_view name, std::string_view directory = {});

} // namespace pc
