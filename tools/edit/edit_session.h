// One source folder open in the editor: the kiosk.toml the page read and what it was
// on disk then, saving the page's content into it, and the kiosk built from the
// content as it is now (saved or not) into the editor's own cache, with what build
// and check found.
#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "edit/edited_manifest.h"
#include "edit/kiosk_screen.h"
#include "edit/source_files.h"

namespace tool {

// Thrown when a file changed on disk since the page read it.
struct SaveConflict {
    std::string message;
};

class EditSession {
  public:
    // scratch: the editor's own directory for the kiosk it builds.
    EditSession(std::filesystem::path source, std::filesystem::path scratch);

    const std::filesystem::path& source() const { return source_; }
    std::filesystem::path kiosk_dir() const { return scratch_ / "kiosk"; }

    // Reads kiosk.toml (and the texts in text files) afresh: the page's content, the
    // map's size. Throws ToolError.
    nlohmann::json load();

    // Writes what changed into kiosk.toml and the text files. Throws SaveConflict when
    // one of them changed on disk since it was read, ToolError for content that
    // cannot be saved (an outline off the map); nothing is written then.
    nlohmann::json save(const nlohmann::json& content);

    // Builds the content into the scratch kiosk, as build does; its findings, each
    // with the place and picture it names, and the mends of shared bounds.
    nlohmann::json check(const nlohmann::json& content);

    // The kiosk's arguments and files for the web host's page (kiosk.json), of the
    // last kiosk built; nothing before one has been.
    std::optional<std::string> web_config() const;
    // The map file of the last kiosk built, or none.
    std::optional<std::string> built_map_file() const;

    std::pair<int, int> map_size();

    // The last kiosk built, run headless by the kiosk program through its splash and
    // show to the browser with the place (and its picture) chosen: {"png": a data
    // URL} of that screen, or {"problem": why there is none}.
    nlohmann::json screen(const std::string& kiosk_program, int place, int picture);

  private:
    std::filesystem::path manifest_path() const;
    std::string manifest_text_for_build(EditedManifest edited) const;

    std::filesystem::path source_;
    std::filesystem::path scratch_;
    mutable std::mutex mutex_;
    std::string original_;                     // kiosk.toml as the page read it
    std::map<std::string, FileStamp> stamps_;  // of it and the texts the page read
    std::map<std::string, std::string> texts_; // the text files' content as read
    std::optional<std::string> built_map_, built_catalogue_;
    std::vector<ScreenPlace> built_places_;
    int builds_ = 0;
    std::pair<int, int> map_size_{0, 0};
};

} // namespace tool
