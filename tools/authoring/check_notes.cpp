/*
 * Retells check's general findings in the manifest's terms. A finding's file decides the way: a
 * catalogue line leads to an entry by its number, a text file to its entry by path, and the rest
 * keep their bare file name.
 */
#include "authoring/check_notes.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace tool {

namespace fs = std::filesystem;

std::vector<BuildNote> check_notes(const CheckReport& report,
                                   const std::vector<BuildEntry>& entries,
                                   const std::string& staging, const std::string& catalogue_file) {
    std::vector<BuildNote> notes;
    std::map<std::string, const BuildEntry*> by_text;
    for (const BuildEntry& e : entries) {
        // Paths are compared as strings, so they must be joined from staging just as check spells
        // them.
        by_text[(fs::path(staging) / e.text_file).string()] = &e;
    }
    const std::string catalogue = (fs::path(staging) / catalogue_file).string();
    for (const Finding& f : report.findings) {
        if (f.kind != FindingKind::general) {
            continue;
        }
        if (f.file == catalogue && f.line >= 2) {
            const BuildEntry& e =
                entries[std::min<std::size_t>((f.line - 2) / 2, entries.size() - 1)];
            if ((f.line - 2) % 2 == 0) {
                notes.push_back({f.severity, e.place->outline_line, place_of(*e.place), f.message});
            } else {
                notes.push_back({f.severity, e.picture->line, picture_of(e), f.message});
            }
        } else if (const auto it = by_text.find(f.file); it != by_text.end()) {
            notes.push_back({f.severity, it->second->picture->line, picture_of(*it->second),
                             "its text, line " + std::to_string(f.line) + ": " + f.message});
        } else {
            // Findings on the catalogue's first line, the count, come here too.
            notes.push_back({f.severity, 0, fs::path(f.file).filename().string(), f.message});
        }
    }
    return notes;
}

} // namespace tool
