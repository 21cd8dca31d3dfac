// What the last build made from what, kept in its output directory, so that a
// rebuild converts only what changed.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "support/content_hash.h"

namespace tool {

constexpr const char* BUILD_CACHE_NAME = ".vgakiosk-build";

class BuildCache {
  public:
    // The cache of a directory, empty when it has none or it cannot be read.
    static BuildCache load(const std::string& directory);
    std::string text() const;

    // The hash of a source file's content; the file is read only when its size or
    // time of change differ from the last build's.
    std::uint64_t source_hash(const std::string& path);

    // The key and the detail (such as a picture's size) an output was last made with,
    // and the hash of the content made, which a file taken over must still have.
    struct Output {
        std::uint64_t key;
        std::string detail;
        std::optional<std::uint64_t> content;
    };
    std::optional<Output> output(const std::string& name) const;
    void set_output(const std::string& name, Output output) { outputs_[name] = std::move(output); }
    void forget_outputs() { outputs_.clear(); }

    // Every file the build put into its directory (relative names), so that a rebuild
    // knows which files no build made. Empty for a cache of a build that kept none.
    const std::set<std::string>& files() const { return files_; }
    void set_files(std::set<std::string> files) { files_ = std::move(files); }

  private:
    struct Stamp {
        std::uintmax_t size;
        std::int64_t changed;
        std::uint64_t hash;
    };
    std::map<std::string, Stamp> sources_;
    std::map<std::string, Output> outputs_;
    std::set<std::string> files_;
};

} // namespace tool
