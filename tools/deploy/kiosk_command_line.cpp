#include "deploy/kiosk_command_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>

#include "deploy/deploy.h"
#include "deploy/kiosk_copy.h"
#include "deploy/package_origin.h"
#include "support/atomic_file.h"
#include "support/tool_error.h"
#include "text/encoding.h"
#include "text/text_cp437.h"

namespace tool {

namespace fs = std::filesystem;

namespace {

// A name for a one-line message: control characters as \xNN.
std::string printable(const std::string& name) {
    std::string text;
    for (const unsigned char c : name) {
        if (c < 0x20 || c == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            text += escape;
        } else {
            text += static_cast<char>(c);
        }
    }
    return text;
}

// The service takes each value whole, as one argument, from kiosk.env: single quotes
// keep every character as it is (a backslash, a '$', a space too), so a quote, a
// line end or another control character is refused. systemd reads the file only
// as UTF-8 and fails the unit on anything else, and has no escape that makes
// another byte: a name in code page 437 ("CAFÉ.VGA" as the kiosk names it) cannot
// reach the kiosk through it, and is refused with the reason.
void check_argument(const std::string& value, const char* what) {
    if (value.empty()) {
        throw ToolError(std::string(what) + " is empty");
    }
    if (const std::optional<NotUtf8> bad = first_non_utf8(value)) {
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X", bad->byte);
        throw ToolError(std::string(what) + " '" + printable(cp437_to_utf8(value)) +
                        "' (read as code page " + "437) is not UTF-8 (its byte " + byte +
                        "): systemd takes the service's " +
                        "command line only in UTF-8 and would not start the kiosk. Give " + what +
                        " a name in ASCII (the files its catalogue names may keep theirs)");
    }
    for (const unsigned char c : value) {
        if (c < 0x20 || c == 0x7F || c == '\'') {
            throw ToolError(std::string(what) + " '" + printable(value) +
                            "' holds a quote or a control character, which the service's "
                            "configuration cannot carry");
        }
    }
}

// Whether the kiosk, which finds a name ignoring case, would open deploy's own
// kiosk.env for name.
bool names_command_line_file(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    std::string normal = fs::path(name).lexically_normal().string();
    std::transform(normal.begin(), normal.end(), normal.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return normal == COMMAND_LINE_FILE;
}

// kiosk.env's text as a deploy writes it: the command line, and the package the
// kiosk came from, if any.
bool written_by_deploy(const std::string& text) {
    const std::optional<PackageOrigin> origin = origin_of_environment(text);
    return environment_text(parse_command_line(text)) + (origin ? origin_environment(*origin) : "") ==
           text;
}

} // namespace

void check_command_line(const KioskCommandLine& line) {
    check_argument(line.map, "the map");
    check_argument(line.catalogue, "the catalogue");
    if (line.adapter != "0" && line.adapter != "1" && line.adapter != "2") {
        throw ToolError("the adapter is 0 (plain VGA), 1 (Paradise) or 2 (ATI), not '" +
                        line.adapter + "'");
    }
    for (const std::string& name : {line.map, line.catalogue}) {
        if (names_command_line_file(name)) {
            throw ToolError("the kiosk's own file " + name + " would be replaced by " +
                            COMMAND_LINE_FILE + ", which holds the deployed kiosk's command line");
        }
    }
}

std::string environment_text(const KioskCommandLine& line) {
    return "KIOSK_MAP='" + line.map + "'\nKIOSK_CATALOGUE='" + line.catalogue +
           "'\nKIOSK_ADAPTER=" + line.adapter + "\n";
}

// A deployed kiosk's command line, from the text of its kiosk.env.
KioskCommandLine parse_command_line(const std::string& text) {
    std::map<std::string, std::string> values;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos || line.starts_with('#')) {
            continue;
        }
        std::string value = line.substr(equals + 1);
        if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') {
            value = value.substr(1, value.size() - 2);
        }
        values[line.substr(0, equals)] = value;
    }
    return {values["KIOSK_MAP"], values["KIOSK_CATALOGUE"], values["KIOSK_ADAPTER"]};
}

KioskCommandLine read_command_line(const fs::path& kiosk) {
    return parse_command_line(read_whole_file((kiosk / COMMAND_LINE_FILE).string()));
}

// The top of a kiosk may not hold a file that the kiosk would find for kiosk.env:
// the deploy's own would replace it. A deployed kiosk's own kiosk.env, as a deploy
// writes it (the kiosk deployed again, with another command line), is no file of
// the kiosk: it is left out. Returns the names to leave out.
std::set<std::string> check_own_names(const FileDescriptor& kiosk, const std::string& shown) {
    std::set<std::string> skip;
    for (const std::string& name : names_in(kiosk, shown)) {
        if (!names_command_line_file(name)) {
            continue;
        }
        if (name == COMMAND_LINE_FILE) {
            const FileDescriptor file(::openat(kiosk.get(), name.c_str(),
                                               O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
            struct stat status {};
            std::string text(16384, '\0');
            const ssize_t n = file && ::fstat(file.get(), &status) == 0 && S_ISREG(status.st_mode)
                                  ? ::read(file.get(), text.data(), text.size())
                                  : -1;
            text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
            if (!text.empty() && written_by_deploy(text)) {
                skip.insert(name);
                continue;
            }
        }
        throw ToolError((fs::path(shown) / name).string() + ": the kiosk would find the deploy's " +
                        "own " + COMMAND_LINE_FILE + " for this file (it finds names in any " +
                        "case), which holds the command line and would replace it; rename it, " +
                        "and what names it. Nothing was changed");
    }
    return skip;
}

// The command line into a staged kiosk, a new file: never over one of the kiosk's.
void write_command_line(const fs::path& kiosk, const KioskCommandLine& line,
                        const std::string& origin) {
    const std::string text = environment_text(line) + origin;
    const fs::path path = kiosk / COMMAND_LINE_FILE;
    const FileDescriptor file(
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    bool ok = file && ::fchmod(file.get(), 0644) == 0;
    for (std::size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(file.get(), text.data() + done, text.size() - done);
        ok = n >= 0 || errno == EINTR;
        done += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    if (!ok) {
        throw ToolError(path.string() + ": cannot write: " + std::strerror(errno));
    }
}

// The build's kiosk holds no file the kiosk would find for kiosk.env.
void check_built_names(const fs::path& built) {
    const FileDescriptor kiosk = open_kiosk_directory(built);
    for (const std::string& name : names_in(kiosk, built.string())) {
        if (names_command_line_file(name)) {
            throw ToolError(name + ": a file of the kiosk that the kiosk would find for the " +
                            "deploy's own " + COMMAND_LINE_FILE +
                            " (it finds names in any case); give it another name in kiosk.toml. "
                            "Nothing was changed");
        }
    }
}

} // namespace tool
