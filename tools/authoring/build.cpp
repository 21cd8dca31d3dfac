/*
 * Runs a build from the manifest to the finished directory. Everything is made in a staging
 * directory and replaces the old output in one step at the end, so a return before the commit does
 * not put an unfinished kiosk in its place. The steps share one BuildState, which collects
 * messages and errors; errors are looked at only between groups of steps, so that one run reports
 * as many as it can.
 */
#include "authoring/build.h"

#include <filesystem>
#include <set>

#include "authoring/build_cache.h"
#include "authoring/build_checks.h"
#include "authoring/build_naming.h"
#include "authoring/build_out_dir.h"
#include "authoring/build_outputs.h"
#include "authoring/build_state.h"
#include "support/atomic_file.h"
#include "support/directory_replacement.h"
#include "support/interruption.h"
#include "support/paths.h"

namespace tool {

namespace fs = std::filesystem;

BuildResult build_kiosk(const BuildRequest& request) {
    BuildState state(request);
    state.manifest = parse_manifest(request.manifest_text ? *request.manifest_text
                                                          : read_whole_file(state.manifest_path),
                                    state.manifest_path);
    refuse_foreign_out_dir(state);
    state.old_cache = BuildCache::load(state.out.string());
    refuse_files_no_build_made(state);
    const InterruptGuard interrupts;
    DirectoryReplacement replacement(state.out, "another build into " + state.out.string());
    for (const std::string& swept : replacement.swept()) {
        state.result.messages.push_back("removed " + swept +
                                        ", left by a build that was interrupted");
    }
    state.cache = state.old_cache;
    // The hashes of the sources stay, so unchanged files need not be read again. The outputs go,
    // so that the new cache lists just what this build writes; the old ones are still in
    // old_cache.
    state.cache.forget_outputs();
    name_files(state);
    if (state.result.errors > 0) {
        return state.result;
    }
    state.staging = replacement.staging();

    make_strips(state);
    make_map(state);
    for (const BuildEntry& e : state.entries) {
        make_picture(state, e);
        make_text(state, e);
    }
    if (state.result.errors > 0) {
        return state.result;
    }
    write_catalogue(state);
    run_check(state);
    check_outlines(state);
    report_shared_bounds(state);
    report_overlaps(state);
    if (state.result.errors > 0) {
        return state.result;
    }
    if (!state.request.preview_kiosk.empty()) {
        make_preview_png(state);
    }
    if (state.request.finish) {
        state.request.finish(state.staging.string(), state.manifest, state.check);
    }
    // Listed after finish, so that files it adds count as the build's own, and before the cache
    // file is written, which is therefore not in the list.
    std::set<std::string> files;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(state.staging)) {
        if (!e.is_directory()) {
            files.insert(e.path().lexically_relative(state.staging).string());
        }
    }
    state.cache.set_files(std::move(files));
    state.cache.set_title(state.manifest.title);
    write_file_atomically((state.staging / BUILD_CACHE_NAME).string(), state.cache.text());
    // The last point at which an interruption can still prevent the replacement.
    throw_if_interrupted();
    replacement.commit();
    return state.result;
}

int exit_status(const BuildResult& result) {
    return result.errors > 0 ? 2 : result.warnings > 0 ? 1 : 0;
}

} // namespace tool
