// The edit command.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "content/templates.h"
#include "edit/edit_server.h"
#include "image/image_io.h"
#include "image/palette.h"
#include "support/atomic_file.h"
#include "support/child_process.h"
#include "support/tool_error.h"
#include "web/web_site.h"

namespace tool {

namespace fs = std::filesystem;

namespace {

// The map's file name here has to stay the one write_new_folder writes, or a folder just started
// would name a map that is not there.
constexpr const char* NEW_MANIFEST =
    "# A kiosk's source folder. Draw its places on the map with\n"
    "#   vgakiosk-tool edit THIS_FOLDER\n"
    "# or write them here: each place's outline is x1, y1, x2, y2 in the map image's\n"
    "# pixels, and each of its pictures a photograph and a UTF-8 text. Build it with\n"
    "#   vgakiosk-tool build THIS_FOLDER OUT_DIR\n"
    "\n"
    "title = \"My kiosk\"\n"
    "title_strip = { text = [\"MY KIOSK\"] }\n"
    "bottom_strip = { text = [\"Welcome\", \"Pick a place on the map, then Show Image\"] }\n"
    "map = \"map.png\"                  # replace map.png with the map of your own\n";

// A new source folder: the manifest above and the map template to draw on.
void write_new_folder(const fs::path& directory) {
    std::error_code error;
    // A path that does not exist yet passes. One that exists must be a directory with nothing in
    // it; a plain file is refused before is_empty is asked about it.
    if (fs::exists(directory, error) &&
        (!fs::is_directory(directory, error) || !fs::is_empty(directory, error))) {
        throw ToolError(directory.string() +
                        ": holds files already; --new starts only a new or empty folder (open "
                        "a source folder without --new)");
    }
    // Makes missing parents too, and is no error when the empty folder is there already, so the
    // error code alone tells a failure.
    fs::create_directories(directory, error);
    if (error) {
        throw ToolError(directory.string() + ": cannot make the folder: " + error.message());
    }
    for (const Template& t : kiosk_templates()) {
        // Of all the kiosk's templates only the map's is written; the title strips are plain text
        // in the manifest.
        if (t.png_name != "map.png") {
            continue;
        }
        const Palette& palette = browser_palette();
        RgbImage image(t.width, t.height);
        for (std::size_t i = 0; i < t.pixels.size(); ++i) {
            // The mask keeps the index within the 16 browser colours, 0 to 15, whatever the
            // template's byte holds.
            const auto& rgb = palette.colours[t.pixels[i] & 15].rgb8;
            // Three bytes a pixel, row after row: pixel 2 fills bytes 6 to 8.
            std::copy(rgb, rgb + 3, image.rgb.begin() + static_cast<long>(i * 3));
        }
        write_png((directory / "map.png").string(), image);
    }
    // Written last: run_edit takes a folder for a source folder by its kiosk.toml, so one whose
    // map could not be written does not pass for a finished one.
    write_file_atomically((directory / "kiosk.toml").string(), std::string(NEW_MANIFEST));
}

} // namespace

int run_edit(const Args& args, const std::string& tool_path) {
    CommandLine line(
        "edit",
        "Serves an editor for the source folder SOURCE_DIR to a web browser on this\n"
        "machine and prints its address; opens it with xdg-open where a desktop is there\n"
        "unless --no-open is given. The page shows the map in the kiosk's colours with\n"
        "the places' outlines to draw, move and resize, the places and their pictures and\n"
        "texts as the kiosk shows them, build's and check's findings as they come, and the\n"
        "kiosk itself running from the content as it is now, with its screen for the\n"
        "selected place from a headless run of the vgakiosk beside the tool. Save writes\n"
        "into kiosk.toml only what changed, keeping its comments and formatting; it\n"
        "refuses when the file changed on disk since the page read it. With --new,\n"
        "SOURCE_DIR is a new or empty folder, started with a manifest and a map to draw on.\n"
        "It listens on 127.0.0.1 and ::1 only, unless --listen names another address;\n"
        "every request needs the random token of the printed address (then kept in a\n"
        "cookie), a Host that is the address it listens on, and for a change the\n"
        "editor's own Origin. Ctrl-C ends it. Try it takes the web host's files as 'web'\n"
        "does: from --assets DIR, else ../share/vgakiosk/web or ../build-web/web beside\n"
        "the tool.");
    std::string source, listen, assets;
    std::size_t port = 0;
    bool no_open = false, start_new = false;
    line.add_option("--port", port, "the port (default: any free one)").type_name("N");
    line.add_option("--listen", listen, "listen on ADDR instead of loopback: open to that network")
        .type_name("ADDR");
    line.add_option("--assets", assets, "where the web host's files are, for try it")
        .type_name("DIR");
    line.add_flag("--no-open", no_open, "print the address only; do not open a browser");
    line.add_flag("--new", start_new, "start SOURCE_DIR as a new source folder");
    line.add_option("SOURCE_DIR", source, "the source folder, with its kiosk.toml").required();
    if (!line.parse(args)) {
        return 0;
    }
    // Checked while it is still a size_t, before the cast to int below could change a larger
    // number. 0 is allowed and stands for any free port.
    if (port > 65535) {
        throw UsageError("--port is 0 to 65535");
    }
    if (line.given("--listen")) {
        // Requests must name the address they were sent to (DNS rebinding), which an
        // address of every interface is not.
        if (listen == "0.0.0.0" || listen == "::" || listen == "[::]") {
            throw UsageError("--listen takes the address of one interface (such as "
                             "192.168.1.10), not " +
                             listen);
        }
    }
    // Comes before the test for kiosk.toml, so that a folder just started passes the same test as
    // an existing one.
    if (start_new) {
        write_new_folder(source);
    }
    if (!fs::is_regular_file(fs::path(source) / "kiosk.toml")) {
        throw ToolError(source +
                        ": no kiosk.toml; give a source folder, or start one with "
                        "'vgakiosk-tool edit --new " +
                        source + "'");
    }
    EditServerOptions options;
    // canonical throws for a path that does not exist, so it has to follow the test above. It also
    // resolves links and relative parts: the scratch directory is derived from the result and does
    // not depend on how the folder was typed.
    options.source = fs::canonical(source);
    options.scratch = edit_scratch_dir(options.source);
    options.page_dir = find_edit_page(tool_path);
    options.kiosk_program = (fs::path(tool_path).parent_path() / "vgakiosk").string();
    // Only "Try it" needs the web host's files. When they are not found the reason is kept in the
    // options and the editor starts all the same.
    try {
        // No value, as opposed to an empty one, stands for searching the usual places beside the
        // tool.
        options.web_assets = find_web_assets(
            line.given("--assets") ? std::optional(assets) : std::nullopt, tool_path);
    } catch (const ToolError& e) {
        options.web_assets_problem = e.what();
    }
    options.port = static_cast<int>(port);
    // Left unset without --listen, which means loopback only; the warning about an open network
    // further down depends on it as well.
    if (line.given("--listen")) {
        options.listen = listen;
    }
    // Ctrl-C and SIGTERM are waited for here; the server's threads never take them.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    // Has to happen before the server is made: a new thread inherits the signal mask, and one
    // started earlier could take the signal, which would end the process at once. sigwait also
    // needs the signals blocked beforehand.
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    const EditServer server(options);
    if (options.listen) {
        std::printf("The editor is open to the network of %s: anyone there who has the address "
                    "below can change %s.\n",
                    listen.c_str(), options.source.c_str());
    }
    // The address carries the token that every request needs, so it is printed in full; without it
    // the page cannot be opened.
    std::printf("Editing %s at\n  %s\n%s(Ctrl-C ends the editor.)\n", options.source.c_str(),
                server.url().c_str(),
                options.web_assets.empty()
                    ? "Try it is not available: the web host's files are not installed.\n"
                    : "");
    // The program now waits for a signal, perhaps for hours. With stdout going to a pipe or file
    // the address would otherwise sit in the buffer until the end.
    std::fflush(stdout);
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // Declared outside the block below so that the child's object lives until the editor ends and
    // not just until the browser has been asked for.
    std::optional<ChildProcess> opener;
    // A variable that is set but empty counts as no desktop, so over a plain remote login only the
    // address is printed.
    if (!no_open && ((display && *display) || (wayland && *wayland))) {
        try {
            opener.emplace(std::vector<std::string>{"xdg-open", server.url()}, ".");
        } catch (const ToolError& e) {
            // A missing xdg-open does not end the editor: the server is running and its address
            // has been printed.
            std::fprintf(stderr, "cannot open a browser (%s): open the address above\n", e.what());
        }
    }
    int signal_number = 0;
    // The main thread stays here while the server's threads do the work. On return the locals go
    // in reverse order, the opener first and then the server.
    sigwait(&stops, &signal_number);
    std::printf("The editor has ended.\n");
    return 0;
}

} // namespace tool
