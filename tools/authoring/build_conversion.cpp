/*
 * Decides for each output whether to link an existing file or convert its source. Callers get a
 * source's hash from source_key(), which first has inside_source() check the path, and pass
 * write_output() a key for the output. That function tries the last build's file, then a file of
 * this build with the same key, and runs the converter only when neither serves. Each success is
 * recorded in the new cache.
 */
#include "authoring/build_conversion.h"

#include <filesystem>

#include "support/atomic_file.h"
#include "support/content_hash.h"
#include "support/interruption.h"
#include "support/paths.h"
#include "support/tool_error.h"

namespace tool {

namespace fs = std::filesystem;

bool inside_source(BuildState& state, const std::string& name, int line, const std::string& where,
                   const std::string& what) {
    std::error_code error;
    // Both paths have their symlinks and ".." resolved, so they can be compared.
    const fs::path top = fs::weakly_canonical(state.source, error);
    const fs::path real = fs::weakly_canonical(state.source / name, error);
    // Joining an absolute name to the source folder would discard the folder, so such names are
    // refused by themselves, even when they point into it.
    if (!fs::path(name).is_absolute() && lies_within(real, top)) {
        return true;
    }
    state.note(
        Severity::error, line, where,
        what + " '" + name + "' lies outside the source folder" +
            (fs::path(name).is_absolute() || error ? "" : " (it leads to " + real.string() + ")") +
            "; a build takes only the folder's own files");
    return false;
}

void write_output(BuildState& state, const std::string& name, std::uint64_t key,
                  const std::string& detail, int line, const std::string& where,
                  const MakeOutput& make) {
    const fs::path target = state.staging / name;
    const fs::path previous = state.out / name;
    const auto known = state.old_cache.output(name);
    std::error_code error;
    throw_if_interrupted();
    // Taken over only when its content is still what the last build made: the
    // cache's word alone would keep a file that anything else has changed.
    if (known && known->key == key && known->content && fs::is_regular_file(previous, error) &&
        content_hash(read_whole_file(previous.string())) == *known->content) {
        // A hard link shares its content with the last build's file, so the target must not be
        // written in place afterwards. Where linking fails, as across file systems, a copy serves;
        // if that fails too, the output is made afresh.
        fs::create_hard_link(previous, target, error);
        if (error) {
            fs::copy_file(previous, target, error);
        }
        if (!error) {
            state.cache.set_output(name, *known);
            ++state.result.reused;
            state.made.emplace(key, name);
            return;
        }
    }
    // Made from the same source in the same way as a file made before it in this
    // build (a photograph shown at several places, texts alike): linked to it.
    if (const auto same = state.made.find(key); same != state.made.end()) {
        fs::create_hard_link(state.staging / same->second, target, error);
        if (error) {
            fs::copy_file(state.staging / same->second, target, error);
        }
        if (!error) {
            // The lookup finds a record because a name enters made only after set_output() has
            // stored it. The linked file takes over that record's key, detail and content hash.
            state.cache.set_output(name, *state.cache.output(same->second));
            state.result.converted.push_back(name);
            return;
        }
    }
    std::string made_detail = detail;
    std::vector<std::uint8_t> bytes;
    try {
        // The converter gets a copy of the detail, which it may change; the changed text is what
        // the cache keeps.
        bytes = make(made_detail);
    } catch (const ToolError& e) {
        // The failed key is not added to made, so another output with the same key tries again and
        // is reported at its own line.
        state.note(Severity::error, line, where, e.what());
        return;
    }
    write_file_atomically(target.string(), bytes);
    state.cache.set_output(name, {key, made_detail,
                                  content_hash(std::string_view(
                                      reinterpret_cast<const char*>(bytes.data()), bytes.size()))});
    state.result.converted.push_back(name);
    state.made.emplace(key, name);
}

std::optional<std::uint64_t> source_key(BuildState& state, const std::string& file, int line,
                                        const std::string& where, const std::string& what) {
    std::error_code error;
    if (!inside_source(state, file, line, where, what)) {
        return std::nullopt;
    }
    if (!fs::is_regular_file(state.source_path(file), error)) {
        state.note(Severity::error, line, where, what + " '" + file + "' is missing");
        return std::nullopt;
    }
    // Asks the new cache, so that the stamp is saved with this build.
    return state.cache.source_hash(state.source_path(file));
}

} // namespace tool
