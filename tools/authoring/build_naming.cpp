/*
 * Gives every entry its picture and text file names and reports clashes. One map of upper-cased
 * names is filled in order of precedence: fixed files, the map and catalogue, names from the
 * manifest, then generated ones. Generated names come last so that they can step around the names
 * already claimed.
 */
#include "authoring/build_naming.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "authoring/kiosk_file_names.h"
#include "kiosk_format/files.h"

namespace tool {

namespace {

std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// A name of the manifest as the kiosk's bytes, in place; why it cannot be one, or
// empty.
std::string kiosk_name(std::string& name) {
    const auto bytes = kiosk_file_name(name);
    if (!bytes) {
        return "holds a character that code page 437, the kiosk's character set, lacks";
    }
    name = *bytes;
    return name_problem(name);
}

} // namespace

void name_files(BuildState& state) {
    std::map<std::string, std::string> taken; // upper-cased name: what has it
    auto take = [&](const std::string& name, const std::string& what, int line,
                    const std::string& where) {
        // emplace() keeps the first claimant, so a clash is reported against the later one.
        const auto [it, fresh] = taken.emplace(upper(name), what);
        if (!fresh) {
            state.note(Severity::error, line, where,
                       "the file name '" + manifest_file_name(name) + "' is already " + it->second +
                           " (DOS does not tell upper and lower case apart)");
        }
    };
    for (const char* fixed : FIXED_FILES) {
        taken.emplace(upper(fixed), std::string("the kiosk's fixed file ") + fixed);
    }
    taken.emplace(upper(BUILD_CACHE_NAME), "the build's cache");
    taken.emplace("PREVIEW.PNG", "the build's preview");
    // Pointers, because kiosk_name() rewrites the names inside the manifest, where later stages
    // read them.
    for (const auto& [name, what] : {std::pair{&state.manifest.map_file, "the map's file"},
                                     {&state.manifest.catalogue_file, "the catalogue"}}) {
        const std::string problem = kiosk_name(*name);
        if (!problem.empty()) {
            state.note(Severity::error, 0, "",
                       std::string(what) + " name '" + manifest_file_name(*name) + "' " + problem);
        }
        take(*name, what, 0, "");
    }
    for (const PlaceSource& place : state.manifest.places) {
        for (std::size_t i = 0; i < place.pictures.size(); ++i) {
            // Entries point into the manifest, so its lists of places and pictures must not be
            // resized or replaced from here on.
            state.entries.push_back({&place, &place.pictures[i], static_cast<int>(i + 1),
                                     place.pictures[i].file.value_or(""), ""});
        }
    }
    for (BuildEntry& e : state.entries) {
        if (e.file.empty()) {
            continue;
        }
        if (const std::string problem = kiosk_name(e.file); !problem.empty()) {
            state.note(Severity::error, e.picture->line, picture_of(e), "the name " + problem);
            // The refused name stays in e.file, which keeps the loop below from generating another
            // for it.
            continue;
        }
        e.text_file = text_name_of(e.file);
        take(e.file, "the picture of " + picture_of(e), e.picture->line, picture_of(e));
        take(e.text_file, "the text of " + picture_of(e), e.picture->line, picture_of(e));
    }
    // Bases alike in their first six characters make names alike (a two-digit
    // number leaves six for the base): the last number given to each such group,
    // so that thousands of pictures are not each tried against every name before.
    std::map<std::string, int> last_number;
    for (BuildEntry& e : state.entries) {
        if (!e.file.empty()) {
            continue;
        }
        std::string base = dos_name_letters(e.place->name);
        if (base.empty()) {
            base = "PLACE";
        }
        // n refers to the group's counter, so its count carries on over pictures and places: the
        // bases LIGHTHOUSE and LIGHTHALL share LIGHTH and get LIGHTH01.VGA and LIGHTH02.VGA.
        for (int& n = last_number[base.substr(0, 6)];;) {
            std::string number = std::to_string(++n);
            number.insert(0, number.size() < 2 ? 2 - number.size() : 0, '0');
            // Longer numbers shorten the base to keep eight characters: number 100 gives
            // LIGHT100.VGA. The min() keeps the unsigned subtraction from wrapping.
            const std::string name =
                base.substr(0, 8 - std::min<std::size_t>(number.size(), 8)) + number + ".VGA";
            // Still needed despite the counter: a manifest name may be in the way, and from 100 on
            // the groups LIGHTH and LIGHTS both shorten to LIGHT.
            if (!taken.contains(upper(name)) && !taken.contains(upper(text_name_of(name)))) {
                e.file = name;
                e.text_file = text_name_of(name);
                take(e.file, "the picture of " + picture_of(e), 0, "");
                take(e.text_file, "the text of " + picture_of(e), 0, "");
                break;
            }
        }
    }
}

} // namespace tool
