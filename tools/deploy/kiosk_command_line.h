// A deployed kiosk's command line, as its kiosk.env carries it to the service
// (KIOSK_MAP, KIOSK_CATALOGUE, KIOSK_ADAPTER, read by systemd's EnvironmentFile=),
// and the names a kiosk may not hold beside it.
#pragma once

#include <filesystem>
#include <set>
#include <string>

#include "support/file_descriptor.h"

namespace tool {

struct KioskCommandLine {
    std::string map, catalogue, adapter;
};

// Refuses, with a ToolError saying why, a command line the service cannot carry to
// the kiosk: a name that is empty, not UTF-8, or holds a single quote or a control
// character; a name the kiosk would find kiosk.env for; an adapter not 0, 1 or 2.
void check_command_line(const KioskCommandLine& line);

// kiosk.env's text.
std::string environment_text(const KioskCommandLine& line);

// The command line of kiosk.env's text, or of a deployed kiosk's kiosk.env.
KioskCommandLine parse_command_line(const std::string& text);
KioskCommandLine read_command_line(const std::filesystem::path& kiosk);

// Writes kiosk.env into a staged kiosk, as a new file: never over one of the
// kiosk's; origin, lines that follow the command line, names the package the kiosk
// came from (or is empty). Throws ToolError.
void write_command_line(const std::filesystem::path& kiosk, const KioskCommandLine& line,
                        const std::string& origin);

// Refuses a file at the top of the kiosk opened as kiosk (named shown) that the
// kiosk would find for kiosk.env; returns the names the copy leaves out (a deployed
// kiosk's own kiosk.env, as a deploy wrote it).
std::set<std::string> check_own_names(const FileDescriptor& kiosk, const std::string& shown);

// The same for a kiosk just built from a source: it has no such file.
void check_built_names(const std::filesystem::path& built);

} // namespace tool
