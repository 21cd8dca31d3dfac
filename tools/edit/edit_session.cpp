/*
 * Keeps one source folder in step with the editor's page and builds a trial kiosk from what the
 * page holds. load takes in the manifest's text, the text files and their stamps; save compares
 * those stamps before it writes and renews them afterwards. check builds the content without
 * saving it and records the last build that succeeded, which screen, web_config and built_map_file
 * then read. load has to come before save and check, since both splice their edits into the text
 * it kept. One mutex guards this state, so a save or a screen waits for a running build.
 */
#include "edit/edit_session.h"

#include <chrono>

#include "authoring/build.h"
#include "authoring/manifest.h"
#include "authoring/map_geometry.h"
#include "authoring/shared_bound_mending.h"
#include "edit/edit_json.h"
#include "edit/edit_renders.h"
#include "image/image_io.h"
#include "preview/kiosk_run.h"
#include "support/tool_error.h"
#include "web/web_site.h"

namespace tool {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Which place and picture a line of the manifest's text lies in.
struct LineOwner {
    std::optional<std::size_t> place, picture;
};

LineOwner owner_of(const ManifestLines& lines, int line) {
    LineOwner owner;
    for (std::size_t p = 0; p < lines.places.size() && lines.places[p] <= line; ++p) {
        owner.place = p;
    }
    if (owner.place) {
        for (std::size_t j = 0;
             j < lines.pictures[*owner.place].size() && lines.pictures[*owner.place][j] <= line;
             ++j) {
            owner.picture = j;
        }
    }
    return owner;
}

// A build message, "PATH:LINE: where: severity: what", as a finding of the page.
json finding_of(const std::string& message, const std::string& manifest_path,
                const ManifestLines& lines) {
    std::string text = message;
    LineOwner owner;
    if (text.starts_with(manifest_path + ":")) {
        text.erase(0, manifest_path.size() + 1);
        std::size_t digits = 0;
        while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) {
            ++digits;
        }
        if (digits > 0 && digits < text.size() && text[digits] == ':') {
            owner = owner_of(lines, std::stoi(text.substr(0, digits)));
            text.erase(0, digits + 1);
            // The column of a reading error, which means nothing beside the page's fields.
            std::size_t column = 0;
            // In "12:7: 'map' must be a string" the 12 is gone by now and 7 counts as the column.
            // A build message has a space after its line number, so column stays 0 and nothing
            // more is cut.
            while (column < text.size() && std::isdigit(static_cast<unsigned char>(text[column]))) {
                ++column;
            }
            if (column > 0 && column < text.size() && text[column] == ':') {
                text.erase(0, column + 1);
            }
        }
        text.erase(0, text.find_first_not_of(' '));
    }
    const std::string severity = text.find("error: ") != std::string::npos     ? "error"
                                 : text.find("warning: ") != std::string::npos ? "warning"
                                                                               : "note";
    return {{"severity", severity},
            {"message", text},
            {"place", owner.place ? json(*owner.place) : json(nullptr)},
            {"picture", owner.picture ? json(*owner.picture) : json(nullptr)}};
}

} // namespace

// canonical throws when the source folder does not exist. The scratch folder need not exist yet,
// as check creates it.
EditSession::EditSession(fs::path source, fs::path scratch)
    : source_(fs::canonical(source)), scratch_(std::move(scratch)) {}

fs::path EditSession::manifest_path() const {
    return source_ / MANIFEST_NAME;
}

std::pair<int, int> EditSession::map_size() {
    const std::lock_guard lock(mutex_);
    return map_size_;
}

// The text, stamps and texts reach the members only at the end, so a manifest that cannot be read
// or parsed throws and leaves the earlier ones in place. A text file or map that fails with a
// ToolError becomes an entry in problems instead, and the content is still returned.
json EditSession::load() {
    const std::lock_guard lock(mutex_);
    const std::string text = read_in_folder(source_, MANIFEST_NAME);
    EditedManifest m = read_edited_manifest(text, manifest_path().string());
    std::map<std::string, FileStamp> stamps{{MANIFEST_NAME, stamp_of(manifest_path())}};
    std::map<std::string, std::string> texts;
    json problems = json::array();
    for (EditedPlace& place : m.places) {
        for (EditedPicture& picture : place.pictures) {
            const auto& file = picture.picture.text_file;
            if (!file || texts.contains(*file)) {
                if (file) {
                    picture.picture.text = texts[*file];
                }
                continue;
            }
            try {
                texts[*file] = read_in_folder(source_, *file);
                stamps[*file] = stamp_of(path_in_folder(source_, *file));
            } catch (const ToolError& e) {
                problems.push_back(*file + ": " + e.what());
                // The empty entry counts as the text read, so save leaves the file alone as long
                // as the page's text for it stays empty.
                texts[*file] = "";
            }
            picture.picture.text = texts[*file];
        }
    }
    // Zero stands for a size not known: save then skips its test against the map, and check works
    // out no screen places.
    map_size_ = {0, 0};
    if (!m.map_image.empty()) {
        try {
            const fs::path map = path_in_folder(source_, m.map_image);
            const RgbImage image = read_image(map.string());
            map_size_ = {image.width, image.height};
        } catch (const ToolError& e) {
            problems.push_back(e.what());
        }
    }
    original_ = text;
    stamps_ = std::move(stamps);
    texts_ = std::move(texts);
    return {{"content", json_of(m)},
            {"map_width", map_size_.first},
            {"map_height", map_size_.second},
            {"problems", problems}};
}

json EditSession::save(const json& content) {
    const std::lock_guard lock(mutex_);
    const EditedManifest edited = edited_from_json(content);
    const auto [width, height] = map_size_;
    for (const EditedPlace& p : edited.places) {
        if (p.x1 > p.x2 || p.y1 > p.y2) {
            throw ToolError("place '" + p.name + "': its outline's corners are reversed");
        }
        // Corners are inclusive: on a map 640 wide, x2 may be 639 at most.
        if (width > 0 && (p.x1 < 0 || p.y1 < 0 || p.x2 >= width || p.y2 >= height)) {
            throw ToolError("place '" + p.name + "': the outline [" + std::to_string(p.x1) + ", " +
                            std::to_string(p.y1) + ", " + std::to_string(p.x2) + ", " +
                            std::to_string(p.y2) + "] reaches off the map (" +
                            std::to_string(width) + "x" + std::to_string(height) + ")");
        }
    }
    const std::string text = rewrite_manifest(original_, edited);
    std::map<std::string, std::string> texts;
    for (const EditedPlace& p : edited.places) {
        for (const EditedPicture& picture : p.pictures) {
            const auto& file = picture.picture.text_file;
            const std::string value = picture.picture.text.value_or("");
            // Pictures that share a file share one entry here, and the last changed text among
            // them stands.
            if (file && (!texts_.contains(*file) || texts_.at(*file) != value)) {
                path_in_folder(source_, *file);
                texts[*file] = value;
            }
        }
    }
    // Everything to be written must be what the page read: another editor or a git
    // pull since then would otherwise be overwritten without a word.
    std::vector<std::string> written;
    if (text != original_) {
        written.push_back(MANIFEST_NAME);
    }
    for (const auto& [file, value] : texts) {
        written.push_back(file);
    }
    // The stamps are all compared before the first write, since a conflict found halfway would
    // leave some files saved and others not. A file without a known stamp is compared with a
    // default FileStamp.
    for (const std::string& file : written) {
        const auto known = stamps_.find(file);
        const FileStamp now = stamp_of(path_in_folder(source_, file));
        const FileStamp was = known != stamps_.end() ? known->second : FileStamp{};
        if (now != was) {
            throw SaveConflict{file + " changed on disk since the page read it (another editor, "
                                      "a git pull?): nothing was saved. Reload to take in the "
                                      "file as it is now; your changes stay in the page until "
                                      "you do."};
        }
    }
    for (const auto& [file, value] : texts) {
        write_in_folder(source_, file, value);
        // Without a new stamp the next save would take this write for someone else's change.
        stamps_[file] = stamp_of(path_in_folder(source_, file));
        texts_[file] = value;
    }
    if (text != original_) {
        // The manifest goes last, so a text file it newly names has been written before it.
        write_in_folder(source_, MANIFEST_NAME, text);
        stamps_[MANIFEST_NAME] = stamp_of(manifest_path());
        // Later saves and checks read the page's origins as indexes into this text, so after
        // places were added, removed or moved the page needs origins counted anew.
        original_ = text;
    }
    return {{"saved", written}};
}

// Works on its own copy of the content and leaves original_ and the folder alone. A picture with
// text_file = "a.txt" and the page text "Hello" loses its text_file line and gains text = "Hello".
std::string EditSession::manifest_text_for_build(EditedManifest edited) const {
    // Texts as the page holds them, saved or not: written into the manifest itself.
    for (EditedPlace& p : edited.places) {
        for (EditedPicture& picture : p.pictures) {
            if (picture.picture.text_file) {
                picture.picture.text_file.reset();
                if (!picture.picture.text) {
                    picture.picture.text = "";
                }
            }
        }
    }
    return rewrite_manifest(original_, edited);
}

// What edited_from_json and the rewriting throw goes to the caller, while a ToolError from parsing
// or building becomes a finding.
json EditSession::check(const json& content) {
    const std::lock_guard lock(mutex_);
    const auto started = std::chrono::steady_clock::now();
    const std::string text = manifest_text_for_build(edited_from_json(content));
    const std::string path = manifest_path().string();
    json findings = json::array();
    bool built = false;
    // Taken from the text that is built, because the messages count lines in it and not in the
    // file on disk.
    const ManifestLines lines = manifest_lines(text);
    std::optional<Manifest> manifest;
    try {
        // Kept outside the try, so the places' outlines are still at hand below when build_kiosk
        // throws.
        manifest = parse_manifest(text, path);
        BuildRequest request;
        request.source_dir = source_.string();
        request.out_dir = kiosk_dir().string();
        request.manifest_text = text;
        fs::create_directories(scratch_);
        const BuildResult result = build_kiosk(request);
        for (const std::string& message : result.messages) {
            findings.push_back(finding_of(message, path, lines));
        }
        built = result.errors == 0;
    } catch (const ToolError& e) {
        findings.push_back(finding_of(e.what(), path, lines));
        // A thrown message without a severity word would show as a note, although it stopped the
        // build.
        if (findings.back()["severity"] == "note") {
            findings.back()["severity"] = "error";
        }
    }
    // Set only after a build without errors, so after a failed one screen and web_config keep the
    // names from the last that succeeded.
    if (built) {
        built_map_ = manifest->map_file;
        built_catalogue_ = manifest->catalogue_file;
        built_places_.clear();
        ++builds_;
    }
    // The shared bounds' mends, by the same code as build's words for them; and where
    // each place is on the kiosk's screen, for a click on the kiosk in the page.
    json places_on_screen = json::array();
    if (manifest && map_size_.first > 0) {
        const MapGeometry geometry(map_size_.first, map_size_.second);
        std::vector<ScreenRect> screens;
        for (const PlaceSource& p : manifest->places) {
            screens.push_back({geometry.screen_y(p.y1), geometry.screen_x(p.x1),
                               geometry.screen_y(p.y2), geometry.screen_x(p.x2)});
            places_on_screen.push_back({screens.back().left, screens.back().top,
                                        screens.back().right, screens.back().bottom});
            if (built) {
                built_places_.push_back({screens.back(), static_cast<int>(p.pictures.size())});
            }
        }
        for (const PlaceWarning& w : shared_bound_warnings(manifest->places, screens, geometry)) {
            json mends = json::array();
            for (const OutlineMend& m : w.mends) {
                mends.push_back({{"place", m.place}, {"corner", m.corner}, {"value", m.value}});
            }
            for (json& f : findings) {
                const std::string message = f["message"];
                // The finding carries its place and severity in front of the warning's words,
                // hence ends_with. The place is compared as well, so that another place's finding
                // with the same words gets no mends; w.place points into manifest->places, and
                // subtracting data() gives its index.
                if (message.ends_with(w.message) &&
                    f["place"] == static_cast<std::size_t>(w.place - manifest->places.data())) {
                    f["mends"] = mends;
                    f["kind"] = "shared-bound";
                }
            }
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return {{"findings", findings},
            {"built", built},
            {"builds", builds_},
            {"seconds", seconds},
            {"screens", places_on_screen}};
}

// Failures come back as a problem for the page to show. built_catalogue_ is read without a test
// because check sets it together with built_map_.
json EditSession::screen(const std::string& kiosk_program, int place, int picture) {
    const std::lock_guard lock(mutex_);
    if (!built_map_) {
        return {{"problem", "no kiosk is built yet: see the findings"}};
    }
    try {
        const std::string commands = screen_script(built_places_, place, picture);
        // Far more than the run needs: the headless kiosk's clock is virtual.
        const KioskRun run =
            run_kiosk_script(kiosk_program, kiosk_dir().string(), *built_map_, *built_catalogue_, 1,
                             commands, scratch_.string(), std::chrono::seconds(20));
        if (!run.snapshot) {
            std::string output = run.output.substr(0, 400);
            // For output of nothing but blanks find_last_not_of gives npos, and npos + 1 wraps to
            // 0, so the whole text is erased.
            output.erase(output.find_last_not_of(" \n") + 1);
            return {{"problem", "the kiosk ended before its screen was taken (status " +
                                    std::to_string(run.status) + "): " + output}};
        }
        return {{"png", png_data_url(run.screen)}};
    } catch (const ToolError& e) {
        return {{"problem", e.what()}};
    }
}

// Gives the same map, catalogue and 1 that screen hands to run_kiosk_script, so the two have to
// change together.
std::optional<std::string> EditSession::web_config() const {
    const std::lock_guard lock(mutex_);
    if (!built_map_) {
        return std::nullopt;
    }
    const std::vector<std::string> files =
        kiosk_files(kiosk_dir().string(), *built_map_, *built_catalogue_);
    return json{{"arguments", {*built_map_, *built_catalogue_, "1"}}, {"files", files}}.dump();
}

std::optional<std::string> EditSession::built_map_file() const {
    const std::lock_guard lock(mutex_);
    return built_map_;
}

} // namespace tool
