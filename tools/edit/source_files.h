// The source folder's files as the editor reads and writes them: only names inside it,
// never through a link that leads out, and new photos under names that are free.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace tool {

// A name the page may give: relative, '/' between parts, no '.', '..' or empty part,
// no control character or backslash. Throws ToolError saying what is wrong.
void check_relative_name(const std::string& name);

// folder/name once checked, with every directory and the file itself resolved and
// inside folder (a link that leads out is refused). Throws ToolError.
std::filesystem::path path_in_folder(const std::filesystem::path& folder, const std::string& name);

std::string read_in_folder(const std::filesystem::path& folder, const std::string& name);
// Whole or not at all (the tools' atomic write), only where path_in_folder allows.
void write_in_folder(const std::filesystem::path& folder, const std::string& name,
                     const std::string& bytes);

// What a file was when read, to tell whether anything changed it since.
struct FileStamp {
    std::uintmax_t size = 0;
    std::int64_t modified = 0; // nanoseconds
    std::uint64_t hash = 0;
    bool exists = false;
    bool operator==(const FileStamp&) const = default;
};
FileStamp stamp_of(const std::filesystem::path& path);

// An upload's name made safe: its last part only, letters, digits, '-', '_' and '.'
// kept (others become '-'), lower case, with the extension of its kind (.jpg, .png).
std::string safe_photo_name(const std::string& given, const std::string& extension);

// Writes bytes as a new file photos/NAME in folder, NAME made free by a number
// ("quay-2.jpg") when taken; never replaces a file. The name written, relative.
std::string add_photo(const std::filesystem::path& folder, const std::string& name,
                      const std::string& bytes);

} // namespace tool
