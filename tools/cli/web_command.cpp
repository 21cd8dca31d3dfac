// The web command.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "authoring/build_cache.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "support/tool_error.h"
#include "web/web_site.h"

namespace tool {

int run_web(const Args& args, const std::string& tool_path) {
    CommandLine line(
        "web", "Writes the kiosk in KIOSK_DIR, started there as 'vgakiosk MAP CATALOGUE\n"
               "ADAPTER', as a static web site into OUT_DIR (new or empty): index.html, the\n"
               "web host's script and WebAssembly module, kiosk.json (the arguments and the\n"
               "file list) and, in kiosk/, exactly the files the kiosk reads. Any static file\n"
               "server serves it, from any path. The page is titled with the title the\n"
               "kiosk's build was given, else with KIOSK_DIR's name. The kiosk's files are\n"
               "found as the kiosk finds them (case ignored) and carried under the names\n"
               "they have in KIOSK_DIR. The web host's files come from DIR, else\n"
               "from ../share/vgakiosk/web beside the tool (installed), else from\n"
               "../build-web/web beside it (a build tree with the web preset built). The\n"
               "site is written whole or not at all; a kiosk file that is a link out of\n"
               "KIOSK_DIR is refused.");
    // Most arguments go straight into the site's description. The title and the assets directory
    // are filled in after parsing, because both depend on what was given.
    WebSite site;
    std::string assets;
    line.add_option("--assets", assets, "where the web host's files are").type_name("DIR");
    line.add_option("KIOSK_DIR", site.kiosk_dir, "the kiosk's directory").required();
    line.add_option("MAP", site.map, "the kiosk's first argument").required();
    line.add_option("CATALOGUE", site.catalogue, "its second").required();
    line.add_option("ADAPTER", site.adapter, "its third").required();
    line.add_option("OUT_DIR", site.out_dir, "where to write the site").required();
    if (!line.parse(args)) {
        return 0;
    }
    // The title comes from what the kiosk's build left in KIOSK_DIR, so it can be loaded only once
    // parsing has filled in kiosk_dir.
    site.title = BuildCache::load(site.kiosk_dir).title();
    // Given and not given are kept apart by the optional, not by an empty string: even an empty
    // --assets is passed on as the user's choice. Without the option, find_web_assets gets the
    // tool's path to search from.
    site.assets_dir =
        find_web_assets(line.given("--assets") ? std::optional(assets) : std::nullopt, tool_path);
    // The site is complete when this returns; the list of files serves only for the count in the
    // message.
    const std::vector<std::string> files = write_web_site(site);
    // A local server is suggested because browsers commonly refuse to let a page opened straight
    // from disk fetch its files. The address bound is loopback, so other machines do not see this
    // trial. OUT_DIR is passed twice, for the message and for the command.
    std::printf("%s: a web site of the kiosk with %zu of its files; try it with\n"
                "  python3 -m http.server --bind 127.0.0.1 --directory %s 8000\n"
                "and open http://127.0.0.1:8000/\n",
                site.out_dir.c_str(), files.size(), site.out_dir.c_str());
    return 0;
}

} // namespace tool
