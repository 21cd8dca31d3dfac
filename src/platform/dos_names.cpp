/*
 * Resolves a DOS-style name to a path on a case-sensitive file system. The name is first tried
 * unchanged; failing that, it is split at slashes and walked one part at a time, and a directory
 * is listed only when a part does not exist as written. The walk never backs up: once a directory
 * is chosen, the remaining parts are sought only inside it.
 */
#include "platform/dos_names.h"

#include <algorithm>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace pc {

namespace {

// Only A to Z change, whatever the locale; other bytes, including those of UTF-8 sequences, must
// match exactly.
char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return ascii_lower(x) == ascii_lower(y);
           });
}

bool has_drive_letter(std::string_view name) {
    return name.size() >= 2 && name[1] == ':' && ascii_lower(name[0]) >= 'a' &&
           ascii_lower(name[0]) <= 'z';
}

bool exists(const std::string& path) {
    struct stat status = {};
    return stat(path.c_str(), &status) == 0;
}

bool is_directory(const std::string& path) {
    struct stat status = {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string joined(const std::string& directory, std::string_view part) {
    // An empty directory means the current one. Adding a slash here would turn a relative name
    // into an absolute one.
    if (directory.empty()) {
        return std::string(part);
    }
    return directory.back() == '/' ? directory + std::string(part)
                                   : directory + '/' + std::string(part);
}

// The entries of directory whose names equal part ignoring case, in byte order;
// only directories unless last.
std::vector<std::string> matches_in(const std::string& directory, std::string_view part,
                                    bool last) {
    struct CloseDirectory {
        void operator()(DIR* d) const { closedir(d); }
    };
    // An unreadable or missing directory gives a null listing, for which unique_ptr does not call
    // closedir; the result is then simply empty.
    std::unique_ptr<DIR, CloseDirectory> listing(
        opendir(directory.empty() ? "." : directory.c_str()));
    std::vector<std::string> found;
    if (!listing) {
        return found;
    }
    while (const dirent* entry = readdir(listing.get())) {
        const std::string_view entry_name = entry->d_name;
        // The name is compared first, so only entries that match cost a stat.
        if (equal_ignoring_case(entry_name, part) &&
            (last || is_directory(joined(directory, entry_name)))) {
            found.emplace_back(entry_name);
        }
    }
    // readdir gives no fixed order; sorting makes the choice repeatable, and upper case comes
    // first: DATA before Data before data.
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

DosLookup look_up_as_dos(std::string_view name, std::string_view directory) {
    DosLookup lookup;
    if (name.empty()) {
        return lookup;
    }
    // The name as given first: on this system a backslash or a colon may be part of a
    // file's own name.
    if (const std::string as_given =
            name.front() == '/' ? std::string(name) : joined(std::string(directory), name);
        exists(as_given)) {
        lookup.path = as_given;
        return lookup;
    }
    // Comes after the test of the name as given, so a local file really called C:X is still found.
    if (has_drive_letter(name)) {
        return lookup;
    }
    std::string wanted(name);
    std::replace(wanted.begin(), wanted.end(), '\\', '/');
    const bool absolute = wanted.front() == '/';
    const std::string start = absolute ? "/" : std::string(directory);

    // Each part as it stands where it exists, else as DOS would match it.
    std::string path = start;
    std::size_t from = 0;
    while (from < wanted.size()) {
        std::size_t end = wanted.find('/', from);
        end = end == std::string::npos ? wanted.size() : end;
        const std::string_view part = std::string_view(wanted).substr(from, end - from);
        from = end + 1;
        // For DATA\PIC.RAW the first part ends at 4 and from becomes 5, so it is not the last and
        // must be a directory. The second part ends at the string's end, which puts from beyond
        // it.
        const bool last = from >= wanted.size();
        // Leading, doubled and trailing slashes produce empty parts, which add nothing to the
        // path.
        if (part.empty()) {
            continue;
        }
        if (part == "." || part == ".." || exists(joined(path, part))) {
            path = joined(path, part);
            continue;
        }
        const std::vector<std::string> found = matches_in(path, part, last);
        if (found.empty()) {
            // A fresh result, so names passed over in earlier parts are not reported for a lookup
            // that failed.
            return {};
        }
        for (std::size_t i = 1; i < found.size(); ++i) {
            lookup.passed_over.push_back(joined(path, found[i]));
        }
        path = joined(path, found.front());
    }
    lookup.path = path;
    return lookup;
}

} // namespace pc
