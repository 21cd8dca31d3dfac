// The demo command.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "demo/demo_kiosk.h"
#include "support/counted.h"
#include "support/tool_error.h"

namespace tool {

namespace fs = std::filesystem;

namespace {

// A word for the shell: as it is when it is plain, else in single quotes.
std::string shell_word(const std::string& word) {
    // An empty word is quoted too, since the shell would otherwise drop it and shift the arguments
    // after it. Whatever is not listed, such as a blank, $ or ~, leads to quoting.
    if (!word.empty() &&
        word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                               "0123456789_-+./:=@%,") == std::string::npos) {
        return word;
    }
    std::string quoted = "'";
    for (const char c : word) {
        // Nothing can be escaped inside single quotes, so a quote closes them, adds an escaped one
        // and opens them again: it's becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// Compares the files themselves and not their paths, so a link and its target count as the same. A
// path that cannot be looked up makes it false rather than throwing.
bool same_file(const fs::path& a, const fs::path& b) {
    std::error_code error;
    return fs::equivalent(a, b, error);
}

// The program a shell starts for this name: the first on PATH; empty when none is.
fs::path first_on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    // An unset PATH is taken as an empty one, which is a single empty entry and so the current
    // directory.
    std::string_view dirs = path == nullptr ? "" : path;
    for (;;) {
        const std::size_t colon = dirs.find(':');
        const std::string_view dir = dirs.substr(0, colon);
        // An empty entry in PATH means the current directory, as it does to a shell:
        // "/usr/bin::/bin" is searched as /usr/bin, ".", /bin.
        const fs::path candidate = fs::path(dir.empty() ? "." : std::string(dir)) / name;
        std::error_code error;
        // Both tests are needed: directories usually have the execute bit as well, and a file
        // without it is passed over by the shell.
        if (fs::is_regular_file(candidate, error) && access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        // Without a further colon this was the last entry, and it has been tried by now.
        if (colon == std::string_view::npos) {
            return {};
        }
        dirs.remove_prefix(colon + 1);
    }
}

// How to start the kiosk program from anywhere: "vgakiosk" when the one beside this
// tool is the one on PATH (or there is none beside it), else its absolute path.
// Empty when there is none at all.
std::string kiosk_command(const std::string& tool_path) {
    std::error_code error;
    // Made absolute because the printed command changes directory first, after which a path
    // relative to the present one would lead elsewhere.
    const fs::path beside = fs::absolute(fs::path(tool_path).parent_path() / "vgakiosk", error);
    const bool found_beside = !error && fs::is_regular_file(beside, error);
    const fs::path on_path = first_on_path("vgakiosk");
    // The short name is used only if the shell would start the very program beside the tool. With
    // the tool in /opt/bin and another vgakiosk first on PATH in /usr/bin, the full
    // /opt/bin/vgakiosk is printed instead.
    if (!on_path.empty() && (!found_beside || same_file(on_path, beside))) {
        return "vgakiosk";
    }
    return found_beside ? beside.lexically_normal().string() : "";
}

// A directory still to be made counts as empty; a plain file of that name does not.
bool empty_directory(const fs::path& directory) {
    std::error_code error;
    return !fs::exists(directory, error) ||
           (fs::is_directory(directory, error) && fs::is_empty(directory, error));
}

} // namespace

int run_demo(const Args& args, const std::string& tool_path) {
    CommandLine line("demo",
                     "Writes the demo kiosk of an invented island as an operator would author\n"
                     "it, into DIR/source (kiosk.toml, painted PNG scenes and map, UTF-8 texts),\n"
                     "and builds it into DIR/kiosk: the map (island.vga) with a dozen places,\n"
                     "its catalogue (catalogue.txt), a splash, the two strips and 15 pictures\n"
                     "with their texts. DIR must be empty or new, unless --force is given. The\n"
                     "last line is the command that runs it.");
    std::string directory;
    bool force = false;
    line.add_flag("--force", force, "write into a directory that is not empty");
    line.add_option("DIR", directory, "where to write the kiosk").required();
    if (!line.parse(args)) {
        return 0;
    }
    if (!force && !empty_directory(directory)) {
        throw ToolError(directory + " is not empty: the demo kiosk goes into an empty or new "
                                    "directory; give --force to write its files there anyway");
    }
    const std::string program = (fs::path(tool_path).parent_path() / "vgakiosk").string();
    const demo::DemoBuild demo = demo::write_demo_kiosk(directory, program);
    // Printed before the errors are counted, so that the findings are on the screen when the build
    // is given up below.
    for (const std::string& m : demo.build.messages) {
        std::printf("%s\n", m.c_str());
    }
    if (demo.build.errors > 0) {
        throw ToolError(demo.source + ": the demo did not build");
    }
    // The kiosk stands without its preview.
    if (!demo.build.preview_error.empty()) {
        std::fprintf(stderr, "vgakiosk-tool demo: no preview.png: %s\n",
                     demo.build.preview_error.c_str());
    }
    const std::string kiosk = kiosk_command(tool_path);
    // MAP and CATALOGUE are bare file names inside the kiosk, hence the cd before the program. The
    // paths go through shell_word so that the line can be pasted even when DIR has blanks in it.
    // With no program found the plain name stands in, and the next message says so.
    std::printf(
        "%s: the demo kiosk's source (kiosk.toml, photos, texts, map.png)\n"
        "%s: the kiosk built from it (%s made); run it with\n  cd %s && %s %s %s 1\n",
        demo.source.c_str(), demo.kiosk.c_str(),
        counted(static_cast<long long>(demo.build.converted.size()), "file", "files").c_str(),
        shell_word(demo.kiosk).c_str(), shell_word(kiosk.empty() ? "vgakiosk" : kiosk).c_str(),
        demo::MAP_NAME, demo::CATALOGUE_NAME);
    if (kiosk.empty()) {
        std::printf("(the kiosk program vgakiosk was found neither beside vgakiosk-tool nor on "
                    "PATH)\n");
    }
    return 0;
}

} // namespace tool
