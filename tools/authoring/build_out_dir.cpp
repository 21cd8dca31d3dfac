/*
 * Guards the output directory before a build replaces it, throwing ToolError when files could be
 * lost. refuse_foreign_out_dir() looks at the directory as a whole and needs no cache;
 * refuse_files_no_build_made() goes through its files and needs old_cache loaded first. An absent
 * or empty directory passes the tests of its contents.
 */
#include "authoring/build_out_dir.h"

#include <algorithm>
#include <filesystem>

#include "support/tool_error.h"

namespace tool {

namespace fs = std::filesystem;

namespace {

bool made_by_a_build(const BuildState& state, const std::string& name) {
    // A recorded list is decisive: a file missing from it counts as foreign, whatever its name.
    if (!state.old_cache.files().empty()) {
        return state.old_cache.files().contains(name);
    }
    // The cache of a build that kept no list of its files.
    return state.old_cache.output(name) || name == state.manifest.catalogue_file ||
           name == "preview.png" || name.starts_with(".vgakiosk-thumbnails/");
}

} // namespace

void refuse_foreign_out_dir(const BuildState& state) {
    std::error_code error;
    const fs::path source = fs::weakly_canonical(state.source, error);
    const fs::path out = fs::weakly_canonical(state.out, error);
    // out_dir is replaced as a whole: it must not be or hold the source folder.
    const auto o = std::mismatch(out.begin(), out.end(), source.begin(), source.end()).first;
    // Paths are compared component by component. With the source /a/b, the output /a or /a/b is
    // used up by the match and refused, while /a/b/out and /a/bc are allowed.
    if (o == out.end()) {
        throw ToolError(state.out.string() +
                        ": the output directory must not be or contain the source folder");
    }
    if (fs::exists(state.out, error) && !fs::is_directory(state.out, error)) {
        throw ToolError(state.out.string() + ": is not a directory");
    }
    // The cache file is the mark of a build's directory; without it, just an empty directory is
    // accepted.
    if (fs::is_directory(state.out, error) && !fs::is_empty(state.out, error) &&
        !fs::exists(state.out / BUILD_CACHE_NAME, error)) {
        throw ToolError(state.out.string() +
                        ": holds files that no build made; give a new or empty directory");
    }
}

void refuse_files_no_build_made(const BuildState& state) {
    std::error_code error;
    if (!fs::is_directory(state.out, error) || !fs::exists(state.out / BUILD_CACHE_NAME, error)) {
        return;
    }
    std::vector<std::string> foreign;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(state.out)) {
        const std::string name = e.path().lexically_relative(state.out).string();
        if (!e.is_directory() && name != BUILD_CACHE_NAME && !made_by_a_build(state, name)) {
            foreign.push_back(name);
        }
    }
    if (foreign.empty()) {
        return;
    }
    std::string names;
    // Names at most five files: seven foreign ones give five names and " and 2 more".
    for (std::size_t i = 0; i < foreign.size() && i < 5; ++i) {
        names += (i == 0 ? "" : ", ") + foreign[i];
    }
    if (foreign.size() > 5) {
        names += " and " + std::to_string(foreign.size() - 5) + " more";
    }
    throw ToolError(state.out.string() + ": holds files that no build made (" + names +
                    "); a rebuild replaces the directory as a whole, so move them out "
                    "first. Nothing was converted");
}

} // namespace tool
