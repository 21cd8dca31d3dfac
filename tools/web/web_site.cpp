/*
 * Builds a static web site from a kiosk directory, working out which files the kiosk reads and
 * copying them together with the web host's build. write_web_site drives the work: kiosk_files
 * checks the map, the catalogue and the files the entries name, and returns paths relative to the
 * kiosk's directory. That one list then decides what is checked for links, what is copied and what
 * kiosk.json tells the page. The checks come before any writing, and the site grows in a staging
 * directory until the final commit.
 */
#include "web/web_site.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <span>

#include "content/catalogue_reader.h"
#include "kiosk_format/files.h"
#include "platform/dos_names.h"
#include "support/atomic_file.h"
#include "support/directory_replacement.h"
#include "support/html_text.h"
#include "support/interruption.h"
#include "support/paths.h"
#include "support/tool_error.h"
#include "text/text_cp437.h"

namespace tool {

namespace fs = std::filesystem;

namespace {

// A name the page can fetch and the kiosk can open: relative, inside the kiosk's
// directory, printable ASCII (as DOS names are).
void check_site_name(const std::string& name) {
    if (name.empty()) {
        throw ToolError("the catalogue names a file with an empty name");
    }
    if (name.front() == '/') {
        throw ToolError(name + ": an absolute name; the site carries only the kiosk's own files");
    }
    for (const char c : name) {
        // Where char is signed, bytes from 0x80 up are negative and fall to the first test; where
        // it is unsigned, the second catches them.
        if (c < 0x20 || c > 0x7E) {
            throw ToolError(cp437_in_quotes(name) +
                            ": a name with a character other than printable ASCII, which a web "
                            "page cannot carry as the kiosk's bytes");
        }
    }
    // A trailing slash counts as a bad name too: "DATA/" splits into "DATA" and an empty part.
    for (const auto& part : fs::path(name)) {
        if (part == ".." || part == "." || part.empty()) {
            throw ToolError(name + ": a name outside the kiosk's directory");
        }
    }
}

// Escapes only quotes and backslashes, so a\b becomes "a\\b". Control characters would give
// invalid JSON; callers pass only names that went through check_site_name, or the checked adapter.
std::string json_string(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

std::string json_list(const std::vector<std::string>& items) {
    std::string list = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        list += (i == 0 ? "" : ", ") + json_string(items[i]);
    }
    return list + "]";
}

// The page's title: the kiosk's title when known, else the name of its directory.
std::string page_title(const WebSite& site) {
    if (!site.title.empty()) {
        return site.title;
    }
    const std::string& kiosk_dir = site.kiosk_dir;
    std::error_code error;
    // Making the path absolute gives a kiosk_dir of "." a real name. An error is not reported: it
    // leaves an empty path, and the title falls back to "vgakiosk".
    const fs::path directory = fs::weakly_canonical(fs::absolute(kiosk_dir), error);
    const std::string name = directory.filename().string();
    return name.empty() ? "vgakiosk" : name;
}

void copy_into_site(const fs::path& from, const fs::path& to) {
    const std::string bytes = read_whole_file(from.string());
    fs::create_directories(to.parent_path());
    write_file_atomically(to.string(), bytes);
}

// A plain file at this path is neither empty nor missing, so it counts as occupied.
bool is_empty_or_missing(const fs::path& directory) {
    std::error_code error;
    if (!fs::exists(directory, error)) {
        return true;
    }
    return fs::is_directory(directory, error) && fs::is_empty(directory, error);
}

} // namespace

// index.html must stay in this list, because write_web_site edits the staged copy of it after the
// assets are copied.
const std::vector<std::string>& web_asset_files() {
    static const std::vector<std::string> files = {"index.html", "kiosk.css",   "kiosk.js",
                                                   "icon.svg",   "vgakiosk.js", "vgakiosk.wasm"};
    return files;
}

// A directory counts only if it holds every asset as a regular file. A given directory is the sole
// candidate, so a wrong one is reported instead of being passed over for another.
std::string find_web_assets(const std::optional<std::string>& given, const std::string& tool_path) {
    const auto complete = [](const fs::path& directory) {
        for (const std::string& file : web_asset_files()) {
            if (!fs::is_regular_file(directory / file)) {
                return false;
            }
        }
        return true;
    };
    std::vector<fs::path> candidates;
    if (given) {
        candidates.push_back(*given);
    } else {
        // For /opt/bin/vgakiosk-tool the first candidate is /opt/share/vgakiosk/web. A tool_path
        // without a directory makes both candidates relative to the current directory.
        const fs::path beside = fs::path(tool_path).parent_path();
        candidates.push_back(beside / ".." / "share" / "vgakiosk" / "web");
        candidates.push_back(beside / ".." / "build-web" / "web");
    }
    std::string looked;
    for (const fs::path& candidate : candidates) {
        if (complete(candidate)) {
            return candidate.lexically_normal().string();
        }
        looked += (looked.empty() ? "" : ", ") + candidate.lexically_normal().string();
    }
    throw ToolError("the web host's files (index.html, vgakiosk.wasm, ...) are not in " + looked +
                    "; build them with 'cmake --preset web && cmake --build --preset web' or "
                    "name their directory with --assets");
}

std::vector<std::string> kiosk_files(const std::string& kiosk_dir, const std::string& map,
                                     const std::string& catalogue) {
    fs::path base = fs::path(kiosk_dir).lexically_normal();
    // "demo/" has no filename part, so it is cut to "demo"; an empty kiosk_dir becomes ".". The
    // relative paths below are taken from this base.
    base = base.has_filename() ? base : base.parent_path();
    base = base.empty() ? "." : base;
    std::vector<std::string> files;
    // Checks one name, finds its file by the DOS lookup and records it once, in order of first
    // use. It returns the path found, which the catalogue is then read from.
    const auto add = [&](const std::string& name) {
        check_site_name(name);
        const pc::DosLookup found = pc::look_up_as_dos(name, kiosk_dir);
        if (!found || !fs::is_regular_file(found.path)) {
            throw ToolError((fs::path(kiosk_dir) / name).string() +
                            ": missing, and the kiosk reads it ('vgakiosk-tool check' lists what "
                            "else is wrong)");
        }
        // The list carries the path as found, not as asked for: demo/DATA/MAP.TXT under base
        // "demo" is listed as DATA/MAP.TXT. As the two can differ, the result is checked again.
        const std::string file =
            fs::path(found.path).lexically_normal().lexically_relative(base).string();
        check_site_name(file);
        // Entries may share a picture or text, and two spellings may lead to one file; comparing
        // the found paths keeps it single.
        if (std::find(files.begin(), files.end(), file) == files.end()) {
            files.push_back(file);
        }
        return found.path;
    };
    for (const char* fixed : FIXED_FILES) {
        add(fixed);
    }
    add(map);
    const std::string catalogue_path = add(catalogue);
    const CatalogueReading reading = read_catalogue(read_whole_file(catalogue_path), catalogue);
    if (reading.refused) {
        throw ToolError(catalogue_path +
                        ": the kiosk refuses this catalogue ('vgakiosk-tool check' says why)");
    }
    for (const CatalogueEntry& entry : reading.entries) {
        add(entry.picture_file());
        add(entry.text_file());
    }
    return files;
}

std::vector<std::string> write_web_site(const WebSite& site) {
    if (site.adapter != "0" && site.adapter != "1" && site.adapter != "2") {
        throw ToolError("the adapter is 0 (plain VGA), 1 (Paradise) or 2 (ATI), not '" +
                        site.adapter + "'");
    }
    const std::vector<std::string> files = kiosk_files(site.kiosk_dir, site.map, site.catalogue);
    // Both sides of the later comparison are resolved, so a kiosk_dir that is itself a link still
    // contains its own files.
    const fs::path top = fs::canonical(site.kiosk_dir);
    for (const std::string& file : files) {
        const fs::path path = fs::path(site.kiosk_dir) / file;
        if (!fs::is_regular_file(path)) {
            throw ToolError(path.string() + ": missing, and the kiosk reads it ('vgakiosk-tool "
                                            "check' lists what else is wrong)");
        }
        // The site is published: a link to a file of the system must not put it there.
        const fs::path real = fs::canonical(path);
        if (!lies_within(real, top)) {
            throw ToolError(path.string() +
                            ": a link that leads outside the kiosk's directory, to " +
                            real.string() + "; the site carries only the kiosk's own files");
        }
    }
    const fs::path out = fs::absolute(site.out_dir).lexically_normal();
    if (!is_empty_or_missing(out)) {
        throw ToolError(site.out_dir + ": holds files already; give a new or empty directory");
    }
    // Written whole or not at all: in a directory beside it, then put in its place.
    const InterruptGuard interrupts;
    // A trailing slash is dropped so that the path names the directory itself. Being declared
    // after the interrupt guard, the replacement is destroyed before it, also when an exception
    // leaves this function.
    DirectoryReplacement replacement(out.has_filename() ? out : out.parent_path(),
                                     "another web site into " + site.out_dir);
    const fs::path staging = replacement.staging();
    for (const std::string& asset : web_asset_files()) {
        copy_into_site(fs::path(site.assets_dir) / asset, staging / asset);
        throw_if_interrupted();
    }
    // The title is set in the staged copy, so the assets directory stays unchanged. A page without
    // the placeholder is carried as it is.
    const fs::path page = staging / "index.html";
    std::string html = read_whole_file(page.string());
    constexpr std::string_view PLACEHOLDER = "<title>vgakiosk</title>";
    if (const std::size_t at = html.find(PLACEHOLDER); at != std::string::npos) {
        html.replace(at, PLACEHOLDER.size(),
                     "<title>" + html_escaped(page_title(site)) + "</title>");
        write_file_atomically(page.string(), html);
    }
    // The files go under kiosk/, but kiosk.json lists them without that prefix: DATA/A.TXT is
    // stored as kiosk/DATA/A.TXT.
    for (const std::string& file : files) {
        copy_into_site(fs::path(site.kiosk_dir) / file, staging / "kiosk" / file);
        throw_if_interrupted();
    }
    // The arguments keep the spelling they were given in, while the files have the spelling found
    // by the lookup, so the map may appear in two forms.
    const std::string config =
        "{\n  \"arguments\": " + json_list({site.map, site.catalogue, site.adapter}) +
        ",\n  \"files\": " + json_list(files) + "\n}\n";
    write_file_atomically((staging / "kiosk.json").string(), config);
    // Must stay last: an exception or interruption before this point leaves the site uncommitted.
    replacement.commit();
    return files;
}

} // namespace tool
