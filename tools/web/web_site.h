// A kiosk as a static web site: the page, its script and the WebAssembly module of the
// web host, the kiosk's own files, and kiosk.json, which tells the page the kiosk's
// arguments and files. Everything is named relative to the site, so it works from any
// path of any static file server.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tool {

// The files of the web host's build that every site carries.
const std::vector<std::string>& web_asset_files();

// The directory that holds them: the one given, else the installed data directory
// (../share/vgakiosk/web beside the tool), else the web build beside a build tree
// (../build-web/web). Throws ToolError naming where it looked.
std::string find_web_assets(const std::optional<std::string>& given, const std::string& tool_path);

struct WebSite {
    std::string kiosk_dir;
    std::string map; // the kiosk's arguments, as it is started in kiosk_dir
    std::string catalogue;
    std::string adapter;
    std::string assets_dir;
    std::string out_dir; // new or empty
};

// The files the kiosk reads when run in kiosk_dir with these arguments: FIXED_FILES,
// the map, the catalogue, and every entry's picture and text file as it names them,
// each once. Throws ToolError for a catalogue that the kiosk refuses and for a name
// that leaves the kiosk's directory.
std::vector<std::string> kiosk_files(const std::string& kiosk_dir, const std::string& map,
                                     const std::string& catalogue);

// Writes the site; the kiosk's files it carries. Throws ToolError for a missing file,
// an adapter that is not 0, 1 or 2, or an output directory that holds anything.
std::vector<std::string> write_web_site(const WebSite& site);

} // namespace tool
