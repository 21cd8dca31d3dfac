// vgakiosk-tool: makes and checks the files of a kiosk.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "support/interruption.h"
#include "support/tool_error.h"

namespace {

// One row of the command table. run gets the arguments after the command's name and the path of
// this executable; its result becomes the exit status of the process.
struct Command {
    const char* name;
    const char* summary;
    int (*run)(const tool::Args& args, const std::string& tool_path);
};

// The order here is the order in the help. Commands that have no use for the tool's path are
// wrapped in lambdas without captures, which convert to the plain function pointer that run is;
// the others already have that signature. A new command needs a row here to be both listed and
// found.
const Command COMMANDS[] = {
    {"convert", "a PNG or JPEG into a raw file of the kiosk (picture, splash, map, strips)",
     [](const tool::Args& a, const std::string&) { return tool::run_convert(a); }},
    {"export", "a raw file back to PNG, in the colours the kiosk shows",
     [](const tool::Args& a, const std::string&) { return tool::run_export(a); }},
    {"check", "what the kiosk will make of MAP CATALOGUE [ADAPTER], line by line",
     [](const tool::Args& a, const std::string&) { return tool::run_check(a); }},
    {"text", "a UTF-8 text into code page 437 with CR LF, as the panel reads it",
     [](const tool::Args& a, const std::string&) { return tool::run_text(a); }},
    {"preview", "one PNG of the browser and a contact sheet of every entry", tool::run_preview},
    {"demo", "a complete demo kiosk in a new directory", tool::run_demo},
    {"template", "PNG templates of the splash, the strips and the map, to paint on",
     [](const tool::Args& a, const std::string&) { return tool::run_template(a); }},
    {"web", "the kiosk as a static web site, run in the browser", tool::run_web},
    {"build", "a kiosk from a source folder of ordinary files and its kiosk.toml", tool::run_build},
    {"edit", "an editor for a source folder in the web browser: places, texts, photos",
     tool::run_edit},
    {"unpack", "a kiosk of raw files back into a source folder for build",
     [](const tool::Args& a, const std::string&) { return tool::run_unpack(a); }},
    {"deploy", "(as root) a kiosk onto this machine, the one the service shows",
     [](const tool::Args& a, const std::string&) { return tool::run_deploy(a); }},
    {"status", "(on the kiosk machine) the kiosk, its service, monitor and last error",
     [](const tool::Args& a, const std::string&) { return tool::run_status(a); }},
    {"screenshot", "(on the kiosk machine) a PNG of what the monitor shows now",
     [](const tool::Args& a, const std::string&) { return tool::run_screenshot(a); }},
    {"package", "a kiosk as a Debian package, deployed when it is installed",
     [](const tool::Args& a, const std::string&) { return tool::run_package(a); }},
    {"fleet", "every kiosk machine's status and screen over ssh, on one page",
     [](const tool::Args& a, const std::string&) { return tool::run_fleet(a); }},
};

std::string commands_list() {
    std::string list = "Commands:\n";
    for (const Command& c : COMMANDS) {
        char line[160];
        // The name is padded to 12 columns, so "screenshot", with 10 letters, is followed by two
        // spaces. The buffer holds 159 characters and the closing NUL: with 2 for the indent, 12
        // for the name and 1 for the line end, a summary may have 144. A longer one would be cut
        // and lose its line end, running into the next command.
        std::snprintf(line, sizeof line, "  %-12s%s\n", c.name, c.summary);
        list += line;
    }
    return list;
}

// Finds the running executable through the kernel's link, which works even when argv0 is a bare
// name that the shell found on PATH. The error_code form does not throw when the link cannot be
// read; argv0 is then used as it stands.
std::string tool_path(const char* argv0) {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(argv0) : self.string();
}

} // namespace

// Settles the options before the command first, then looks the command up and runs it. This is the
// one place where exceptions become messages and exit statuses, so the run functions may simply
// throw.
int main(int argc, char** argv) {
    tool::ToolLine line;
    try {
        line = tool::parse_tool_line(
            argc, argv,
            {"Usage: vgakiosk-tool COMMAND [OPTIONS] ARGUMENTS\n",
             "Makes and checks the files that the vgakiosk picture browser reads:\n"
             "headerless raw pictures (one byte a pixel, rows top first), the catalogue\n"
             "and the DOS text files.\n\n" +
                 commands_list(),
             "Exit status: 0 done, 1 done with problems reported, 2 failed (a one-line\n"
             "message on standard error). 'vgakiosk-tool COMMAND --help' describes a\n"
             "command, its options and its arguments."});
    } catch (const tool::UsageError& error) {
        std::fprintf(stderr, "vgakiosk-tool: %s\n", error.what());
        return 2;
    }
    if (line.help) {
        std::fputs(line.help_text.c_str(), stdout);
        return 0;
    }
    if (line.version) {
        std::puts("vgakiosk-tool " VGAKIOSK_VERSION);
        return 0;
    }
    tool::Args rest = line.command;
    if (rest.empty()) {
        std::fprintf(stderr, "vgakiosk-tool: a command is needed; see --help\n");
        return 2;
    }
    const std::string command = rest.front();
    // The command's own parser must see only what follows its name.
    rest.erase(rest.begin());
    // No command begins with a dash, so such a word is reported as an option instead of an unknown
    // command.
    if (command.starts_with("-")) {
        std::fprintf(stderr, "vgakiosk-tool: unknown option %s; see --help\n", command.c_str());
        return 2;
    }
    // "help" has no row in COMMANDS and must be answered before the search, which would call it
    // unknown.
    if (command == "help") {
        std::fputs(line.help_text.c_str(), stdout);
        return 0;
    }
    for (const Command& c : COMMANDS) {
        if (command != c.name) {
            continue;
        }
        try {
            return c.run(rest, tool_path(argv[0]));
        } catch (const tool::Interrupted& e) {
            // Cleaned up on the way here; the process ends as the signal ends it.
            std::fflush(stdout);
            std::fprintf(stderr, "vgakiosk-tool %s: %s\n", c.name, e.what());
            // With the default action back, raise ends the process by the signal itself, so the
            // caller sees an interruption and not an ordinary failure: a shell reports 130 for
            // SIGINT. The message has to be printed before this, since nothing after a deadly
            // signal runs.
            std::signal(e.signal, SIG_DFL);
            std::raise(e.signal);
            // Reached only when the signal does not end the process, for example because it is
            // blocked.
            return 2;
        } catch (const std::exception& e) {
            // Standard output may be buffered while standard error is not; flushing first keeps
            // the command's own lines ahead of the error when both go to one file.
            std::fflush(stdout);
            std::fprintf(stderr, "vgakiosk-tool %s: %s\n", c.name, e.what());
            return 2;
        }
    }
    std::fprintf(stderr, "vgakiosk-tool: unknown command '%s'; see --help\n", command.c_str());
    return 2;
}
