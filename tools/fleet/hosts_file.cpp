/*
 * Turns a text file of ssh destinations into a list, stopping at the first line that is unfit.
 * Each line loses its comment and outer blanks before it is checked, so the checks see just what
 * ssh would get. Callers receive a nonempty list in file order, duplicates kept, or a ToolError.
 */
#include "fleet/hosts_file.h"

#include <sstream>

#include "support/atomic_file.h"
#include "support/tool_error.h"

namespace tool {

std::vector<std::string> read_hosts_file(const std::string& path) {
    std::istringstream lines(read_whole_file(path));
    std::vector<std::string> hosts;
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        // Counted before blank and comment lines are skipped, so the number in a message matches
        // the line in an editor.
        ++number;
        const std::size_t hash = line.find('#');
        if (hash != std::string::npos) {
            line.erase(hash);
        }
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos) {
            continue;
        }
        line = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
        const std::string where = path + ":" + std::to_string(number) + ": ";
        if (line.starts_with('-')) {
            throw ToolError(where + "'" + line + "' would be taken by ssh for an option");
        }
        // Unsigned, so that bytes of 0x80 and up compare as large values and pass, instead of
        // looking negative.
        for (const unsigned char c : line) {
            if (c <= 0x20 || c == 0x7F) {
                throw ToolError(where + "'" + line +
                                "' is not one ssh destination (one a line, no spaces)");
            }
        }
        hosts.push_back(line);
    }
    if (hosts.empty()) {
        throw ToolError(path + ": no host in it (one ssh destination a line)");
    }
    return hosts;
}

} // namespace tool
