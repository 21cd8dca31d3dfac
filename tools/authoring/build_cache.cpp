/*
 * Reads and writes the build's record as lines of text and answers from it whether a source or an
 * output is known. load() and text() are two halves of one format, so a change to one needs the
 * same change in the other. source_hash() also updates the stamps as it goes, which is how the
 * next text() comes to hold them.
 */
#include "authoring/build_cache.h"

#include <filesystem>
#include <sstream>

#include "support/atomic_file.h"

namespace tool {

namespace fs = std::filesystem;

// One record a line: "source HASH SIZE CHANGED PATH", "output KEY NAME DETAIL",
// "content HASH NAME" (of an output) or "file NAME".
BuildCache BuildCache::load(const std::string& directory) {
    BuildCache cache;
    std::string text;
    try {
        text = read_whole_file((fs::path(directory) / BUILD_CACHE_NAME).string());
    } catch (const std::exception&) {
        // Without a readable cache nothing counts as known, so every output is made afresh.
        return cache;
    }
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        if (kind == "source") {
            // The path comes last and is read to the end of the line, so it may hold spaces:
            // "source ff 120 5 /src/a b.png" gives hash 255, size 120, time 5 and path "/src/a
            // b.png". get() drops the one space before it.
            Stamp s{};
            std::string path;
            in >> std::hex >> s.hash >> std::dec >> s.size >> s.changed;
            in.get();
            std::getline(in, path);
            if (in && !path.empty()) {
                cache.sources_[path] = s;
            }
        } else if (kind == "output") {
            Output o{};
            std::string name;
            in >> std::hex >> o.key >> std::dec >> name;
            in.get();
            std::getline(in, o.detail);
            // Tests the name and not the stream, because reading an empty detail at the end of the
            // line sets the stream's fail bit.
            if (!name.empty()) {
                cache.outputs_[name] = o;
            }
        } else if (kind == "content") {
            std::uint64_t hash = 0;
            std::string name;
            in >> std::hex >> hash >> std::dec;
            in.get();
            std::getline(in, name);
            // A content hash needs its output to be in the map already, so text() writes each
            // content line after its output line.
            if (const auto it = cache.outputs_.find(name); in && it != cache.outputs_.end()) {
                it->second.content = hash;
            }
        } else if (kind == "file") {
            std::string name;
            in.get();
            std::getline(in, name);
            if (!name.empty()) {
                cache.files_.insert(name);
            }
        }
    }
    return cache;
}

std::string BuildCache::text() const {
    std::ostringstream out;
    for (const auto& [path, s] : sources_) {
        out << "source " << std::hex << s.hash << std::dec << " " << s.size << " " << s.changed
            << " " << path << "\n";
    }
    for (const auto& [name, o] : outputs_) {
        out << "output " << std::hex << o.key << std::dec << " " << name << " " << o.detail << "\n";
        if (o.content) {
            out << "content " << std::hex << *o.content << std::dec << " " << name << "\n";
        }
    }
    for (const std::string& name : files_) {
        out << "file " << name << "\n";
    }
    return out.str();
}

std::uint64_t BuildCache::source_hash(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    const auto changed = error ? 0 : fs::last_write_time(path, error).time_since_epoch().count();
    // Absolute and normalized, so that different spellings of a path share one stamp.
    const std::string key = fs::absolute(path).lexically_normal().string();
    const auto known = sources_.find(key);
    // When the size or time cannot be had, the stamp is not relied on and the file is read.
    if (!error && known != sources_.end() && known->second.size == size &&
        known->second.changed == changed) {
        return known->second.hash;
    }
    const std::uint64_t hash = content_hash(read_whole_file(path));
    sources_[key] = {size, static_cast<std::int64_t>(changed), hash};
    return hash;
}

// Returns a copy, which stays valid when the outputs are changed or forgotten afterwards.
std::optional<BuildCache::Output> BuildCache::output(const std::string& name) const {
    const auto it = outputs_.find(name);
    return it == outputs_.end() ? std::nullopt : std::optional(it->second);
}

} // namespace tool
