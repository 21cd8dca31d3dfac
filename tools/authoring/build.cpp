#include "authoring/build.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

#include "authoring/build_cache.h"
#include "authoring/build_entries.h"
#include "authoring/check_notes.h"
#include "authoring/kiosk_file_names.h"
#include "authoring/map_geometry.h"
#include "authoring/panel_text.h"
#include "authoring/shared_bound_mending.h"
#include "authoring/strips.h"
#include "content/check.h"
#include "content/convert.h"
#include "content/findings.h"
#include "content/outline_overlaps.h"
#include "image/image_io.h"
#include "kiosk_format/files.h"
#include "preview/preview.h"
#include "support/atomic_file.h"
#include "support/counted.h"
#include "support/directory_replacement.h"
#include "support/interruption.h"
#include "support/paths.h"
#include "support/tool_error.h"
#include "text/text_cp437.h"

namespace tool {

namespace fs = std::filesystem;

namespace {

// Part of every output's key: a change to how outputs are made makes them all anew.
constexpr const char* RECIPE = "vgakiosk-build 2";

std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// One line of UTF-8 text in code page 437.
std::string cp437_line(const std::string& utf8) {
    std::string s = utf8_to_cp437(utf8).cp437;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) {
        s.pop_back();
    }
    return s;
}

class Builder {
  public:
    explicit Builder(const BuildRequest& request)
        : request_(request), source_(request.source_dir), out_(directory_path(request.out_dir)),
          manifest_path_((source_ / MANIFEST_NAME).string()) {}

    // Absolute and without a trailing separator, so that its parent holds the build
    // that replaces it.
    static fs::path directory_path(const std::string& name) {
        fs::path path = fs::absolute(name).lexically_normal();
        return path.has_filename() ? path : path.parent_path();
    }

    BuildResult run() {
        manifest_ = parse_manifest(read_whole_file(manifest_path_), manifest_path_);
        refuse_foreign_out_dir();
        old_cache_ = BuildCache::load(out_.string());
        refuse_files_no_build_made();
        const InterruptGuard interrupts;
        DirectoryReplacement replacement(out_, "another build into " + out_.string());
        for (const std::string& swept : replacement.swept()) {
            result_.messages.push_back("removed " + swept +
                                       ", left by a build that was interrupted");
        }
        cache_ = old_cache_;
        cache_.forget_outputs();
        name_files();
        if (result_.errors > 0) {
            return result_;
        }
        staging_ = replacement.staging();

        make_strips();
        make_map();
        for (const BuildEntry& e : entries_) {
            make_picture(e);
            make_text(e);
        }
        if (result_.errors > 0) {
            return result_;
        }
        write_catalogue();
        run_check();
        check_outlines();
        report_shared_bounds();
        report_overlaps();
        if (result_.errors > 0) {
            return result_;
        }
        if (!request_.preview_kiosk.empty()) {
            make_preview_png();
        }
        if (request_.finish) {
            request_.finish(staging_.string(), manifest_, check_);
        }
        std::set<std::string> files;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(staging_)) {
            if (!e.is_directory()) {
                files.insert(e.path().lexically_relative(staging_).string());
            }
        }
        cache_.set_files(std::move(files));
        cache_.set_title(manifest_.title);
        write_file_atomically((staging_ / BUILD_CACHE_NAME).string(), cache_.text());
        throw_if_interrupted();
        replacement.commit();
        return result_;
    }

  private:
    // The preview is reported, not a reason to lose the build.
    void make_preview_png() {
        try {
            const Preview preview =
                make_build_preview(staging_.string(), request_.out_dir, manifest_.map_file,
                                   manifest_.catalogue_file, request_.preview_kiosk, check_);
            write_png((staging_ / "preview.png").string(), preview.sheet);
            result_.preview_kiosk_output = preview.kiosk_output;
        } catch (const ToolError& e) {
            result_.preview_error = e.what();
        }
    }

    // "kiosk.toml:LINE: place 'NAME', picture N (FILE): error: what"
    void note(Severity severity, int line, const std::string& where, const std::string& what) {
        std::string text = manifest_path_;
        if (line > 0) {
            text += ":" + std::to_string(line);
        }
        text += ": ";
        if (!where.empty()) {
            text += where + ": ";
        }
        text += severity == Severity::error     ? "error: "
                : severity == Severity::warning ? "warning: "
                                                : "note: ";
        result_.messages.push_back(text + what);
        if (severity != Severity::note) {
            ++(severity == Severity::error ? result_.errors : result_.warnings);
        }
    }

    std::string source_path(const std::string& name) const { return (source_ / name).string(); }

    // A source of the manifest, refused (reported) when it is absolute or leads out of
    // the source folder, by ".." or by a symlink: a build shows only the folder's own
    // files, never one of the system's.
    bool inside_source(const std::string& name, int line, const std::string& where,
                       const std::string& what) {
        std::error_code error;
        const fs::path top = fs::weakly_canonical(source_, error);
        const fs::path real = fs::weakly_canonical(source_ / name, error);
        if (!fs::path(name).is_absolute() && lies_within(real, top)) {
            return true;
        }
        note(Severity::error, line, where,
             what + " '" + name + "' lies outside the source folder" +
                 (fs::path(name).is_absolute() || error ? ""
                                                        : " (it leads to " + real.string() + ")") +
                 "; a build takes only the folder's own files");
        return false;
    }

    void refuse_foreign_out_dir() const {
        std::error_code error;
        const fs::path source = fs::weakly_canonical(source_, error);
        const fs::path out = fs::weakly_canonical(out_, error);
        // out_dir is replaced as a whole: it must not be or hold the source folder.
        const auto o = std::mismatch(out.begin(), out.end(), source.begin(), source.end()).first;
        if (o == out.end()) {
            throw ToolError(out_.string() +
                            ": the output directory must not be or contain the source folder");
        }
        if (fs::exists(out_, error) && !fs::is_directory(out_, error)) {
            throw ToolError(out_.string() + ": is not a directory");
        }
        if (fs::is_directory(out_, error) && !fs::is_empty(out_, error) &&
            !fs::exists(out_ / BUILD_CACHE_NAME, error)) {
            throw ToolError(out_.string() +
                            ": holds files that no build made; give a new or empty directory");
        }
    }

    // A name of the manifest as the kiosk's bytes, in place; why it cannot be one, or
    // empty.
    static std::string kiosk_name(std::string& name) {
        const auto bytes = kiosk_file_name(name);
        if (!bytes) {
            return "holds a character that code page 437, the kiosk's character set, lacks";
        }
        name = *bytes;
        return name_problem(name);
    }

    // A rebuild replaces out_dir as a whole: a file in it that no build made (one the
    // operator put there) would be lost, so it is named and nothing is done.
    void refuse_files_no_build_made() const {
        std::error_code error;
        if (!fs::is_directory(out_, error) || !fs::exists(out_ / BUILD_CACHE_NAME, error)) {
            return;
        }
        std::vector<std::string> foreign;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(out_)) {
            const std::string name = e.path().lexically_relative(out_).string();
            if (!e.is_directory() && name != BUILD_CACHE_NAME && !made_by_a_build(name)) {
                foreign.push_back(name);
            }
        }
        if (foreign.empty()) {
            return;
        }
        std::string names;
        for (std::size_t i = 0; i < foreign.size() && i < 5; ++i) {
            names += (i == 0 ? "" : ", ") + foreign[i];
        }
        if (foreign.size() > 5) {
            names += " and " + std::to_string(foreign.size() - 5) + " more";
        }
        throw ToolError(out_.string() + ": holds files that no build made (" + names +
                        "); a rebuild replaces the directory as a whole, so move them out "
                        "first. Nothing was converted");
    }

    bool made_by_a_build(const std::string& name) const {
        if (!old_cache_.files().empty()) {
            return old_cache_.files().contains(name);
        }
        // The cache of a build that kept no list of its files.
        return old_cache_.output(name) || name == manifest_.catalogue_file ||
               name == "preview.png" || name.starts_with(".vgakiosk-thumbnails/");
    }

    // Every file of the kiosk gets its name: explicit ones first, then the generated
    // 8.3 names, none alike when case is ignored, as DOS compares them.
    void name_files() {
        std::map<std::string, std::string> taken; // upper-cased name: what has it
        auto take = [&](const std::string& name, const std::string& what, int line,
                        const std::string& where) {
            const auto [it, fresh] = taken.emplace(upper(name), what);
            if (!fresh) {
                note(Severity::error, line, where,
                     "the file name '" + manifest_file_name(name) + "' is already " + it->second +
                         " (DOS does not tell upper and lower case apart)");
            }
        };
        for (const char* fixed : FIXED_FILES) {
            taken.emplace(upper(fixed), std::string("the kiosk's fixed file ") + fixed);
        }
        taken.emplace(upper(BUILD_CACHE_NAME), "the build's cache");
        taken.emplace("PREVIEW.PNG", "the build's preview");
        for (const auto& [name, what] : {std::pair{&manifest_.map_file, "the map's file"},
                                         {&manifest_.catalogue_file, "the catalogue"}}) {
            const std::string problem = kiosk_name(*name);
            if (!problem.empty()) {
                note(Severity::error, 0, "",
                     std::string(what) + " name '" + manifest_file_name(*name) + "' " + problem);
            }
            take(*name, what, 0, "");
        }
        for (const PlaceSource& place : manifest_.places) {
            for (std::size_t i = 0; i < place.pictures.size(); ++i) {
                entries_.push_back({&place, &place.pictures[i], static_cast<int>(i + 1),
                                    place.pictures[i].file.value_or(""), ""});
            }
        }
        for (BuildEntry& e : entries_) {
            if (e.file.empty()) {
                continue;
            }
            if (const std::string problem = kiosk_name(e.file); !problem.empty()) {
                note(Severity::error, e.picture->line, picture_of(e), "the name " + problem);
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
        for (BuildEntry& e : entries_) {
            if (!e.file.empty()) {
                continue;
            }
            std::string base = dos_name_letters(e.place->name);
            if (base.empty()) {
                base = "PLACE";
            }
            for (int& n = last_number[base.substr(0, 6)];;) {
                std::string number = std::to_string(++n);
                number.insert(0, number.size() < 2 ? 2 - number.size() : 0, '0');
                const std::string name =
                    base.substr(0, 8 - std::min<std::size_t>(number.size(), 8)) + number + ".VGA";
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

    // Writes an output into the kiosk: taken over from the last build when its key is
    // the same, else made afresh. A source that cannot be read is reported at the
    // manifest's line for it.
    template <class Make>
    void output(const std::string& name, std::uint64_t key, const std::string& detail, int line,
                const std::string& where, Make make) {
        const fs::path target = staging_ / name;
        const fs::path previous = out_ / name;
        const auto known = old_cache_.output(name);
        std::error_code error;
        throw_if_interrupted();
        // Taken over only when its content is still what the last build made: the
        // cache's word alone would keep a file that anything else has changed.
        if (known && known->key == key && known->content && fs::is_regular_file(previous, error) &&
            content_hash(read_whole_file(previous.string())) == *known->content) {
            fs::create_hard_link(previous, target, error);
            if (error) {
                fs::copy_file(previous, target, error);
            }
            if (!error) {
                cache_.set_output(name, *known);
                ++result_.reused;
                made_.emplace(key, name);
                return;
            }
        }
        // Made from the same source in the same way as a file made before it in this
        // build (a photograph shown at several places, texts alike): linked to it.
        if (const auto same = made_.find(key); same != made_.end()) {
            fs::create_hard_link(staging_ / same->second, target, error);
            if (error) {
                fs::copy_file(staging_ / same->second, target, error);
            }
            if (!error) {
                cache_.set_output(name, *cache_.output(same->second));
                result_.converted.push_back(name);
                return;
            }
        }
        std::string made_detail = detail;
        std::vector<std::uint8_t> bytes;
        try {
            bytes = make(made_detail);
        } catch (const ToolError& e) {
            note(Severity::error, line, where, e.what());
            return;
        }
        write_file_atomically(target.string(), bytes);
        cache_.set_output(name, {key, made_detail,
                                 content_hash(std::string_view(
                                     reinterpret_cast<const char*>(bytes.data()), bytes.size()))});
        result_.converted.push_back(name);
        made_.emplace(key, name);
    }

    // The hash of a source file, or nothing (reported) when it cannot be read.
    std::optional<std::uint64_t> source_key(const std::string& file, int line,
                                            const std::string& where, const std::string& what) {
        std::error_code error;
        if (!inside_source(file, line, where, what)) {
            return std::nullopt;
        }
        if (!fs::is_regular_file(source_path(file), error)) {
            note(Severity::error, line, where, what + " '" + file + "' is missing");
            return std::nullopt;
        }
        return cache_.source_hash(source_path(file));
    }

    std::vector<std::uint8_t> converted(const std::string& file, RawKind kind) {
        ConvertOptions options{kind, default_dither(kind), Fit::letterbox,
                               manifest_.bright_colours};
        return convert_picture(read_image(source_path(file)), options).bytes;
    }

    void make_strip(const char* name, RawKind kind, const StripSource& strip,
                    const std::vector<std::string>& default_text, const char* what) {
        const std::uint64_t recipe =
            content_hash(std::string(RECIPE) + name +
                         std::to_string(static_cast<int>(manifest_.bright_colours)));
        if (strip.image) {
            const auto key = source_key(*strip.image, strip.line, what, "the image");
            if (key) {
                output(name, content_hash(hex_digits(*key), recipe), "", strip.line, what,
                       [&](std::string&) { return converted(*strip.image, kind); });
            }
            return;
        }
        std::vector<std::string> parts;
        for (const std::string& t : strip.text.empty() ? default_text : strip.text) {
            parts.push_back(cp437_line(t));
        }
        std::string joined;
        for (const std::string& p : parts) {
            joined += p + '\n';
        }
        const std::uint64_t key = content_hash(joined, recipe);
        if (kind == RawKind::splash) {
            output(name, key, "", strip.line, what, [&](std::string&) {
                ConvertOptions options{kind, Dither::none, Fit::letterbox, Overflow::closest};
                return convert_picture(draw_text_splash(parts), options).bytes;
            });
            return;
        }
        const DrawnStrip drawn = draw_text_strip(kind, parts);
        if (!drawn.problem.empty()) {
            note(Severity::error, strip.line, what,
                 drawn.problem +
                     (strip.text.empty() ? " (the title is used when no text is given)" : ""));
            return;
        }
        output(name, key, "", strip.line, what, [&](std::string&) { return drawn.bytes; });
    }

    void make_strips() {
        make_strip(TITLE_STRIP_FILE, RawKind::title, manifest_.title_strip, {manifest_.title},
                   "the title strip");
        make_strip(BOTTOM_STRIP_FILE, RawKind::bottom, manifest_.bottom_strip, {""},
                   "the bottom strip");
        make_strip(SPLASH_FILE, RawKind::splash, manifest_.splash, {manifest_.title}, "the splash");
    }

    void make_map() {
        const auto key =
            source_key(manifest_.map_image, manifest_.map_line, "the map", "the image");
        if (!key) {
            return;
        }
        const std::uint64_t recipe =
            content_hash(std::string(RECIPE) + "map " + map_style_name(manifest_.map_style));
        output(manifest_.map_file, content_hash(hex_digits(*key), recipe), "", manifest_.map_line,
               "the map", [&](std::string& detail) {
                   const RgbImage image = read_image(source_path(manifest_.map_image));
                   const MapStyleChoice style = choose_map_style(image, manifest_.map_style);
                   detail = std::to_string(image.width) + " " + std::to_string(image.height) +
                            (style.worth_a_note ? " " + style.why : "");
                   ConvertOptions options{RawKind::map, style.dither, Fit::letterbox,
                                          Overflow::closest};
                   return convert_picture(image, options).bytes;
               });
        const auto made = cache_.output(manifest_.map_file);
        if (!made) {
            return;
        }
        // The detail: the image's width and height, then how it was made when that is
        // worth a note.
        std::istringstream detail(made->detail);
        int w = 0, h = 0;
        detail >> w >> h;
        geometry_.emplace(w, h);
        std::string style;
        std::getline(detail >> std::ws, style);
        if (!style.empty()) {
            note(Severity::note, manifest_.map_line, "the map",
                 style + (manifest_.map_style == MapStyle::automatic
                              ? "; map_style = \"flat\" or \"dithered\" chooses"
                              : ""));
        }
    }

    void make_picture(const BuildEntry& e) {
        const auto key =
            source_key(e.picture->photo, e.picture->line, picture_of(e), "the photograph");
        if (!key) {
            return;
        }
        const std::uint64_t recipe =
            content_hash(std::string(RECIPE) + "picture" +
                         std::to_string(static_cast<int>(manifest_.bright_colours)));
        output(e.file, content_hash(hex_digits(*key), recipe), "", e.picture->line, picture_of(e),
               [&](std::string&) { return converted(e.picture->photo, RawKind::picture); });
    }

    void make_text(const BuildEntry& e) {
        std::string utf8;
        if (e.picture->text) {
            utf8 = *e.picture->text;
        } else {
            std::error_code error;
            if (!inside_source(*e.picture->text_file, e.picture->line, picture_of(e),
                               "the text file")) {
                return;
            }
            if (!fs::is_regular_file(source_path(*e.picture->text_file), error)) {
                note(Severity::error, e.picture->line, picture_of(e),
                     "the text file '" + *e.picture->text_file + "' is missing");
                return;
            }
            utf8 = read_whole_file(source_path(*e.picture->text_file));
        }
        const PanelText text = make_panel_text(utf8);
        const std::string source = e.picture->text_file.value_or("the text");
        // The first few problems of a text, then how many more, so that a long text
        // full of them is not told character by character.
        constexpr std::size_t NAMED = 3;
        for (std::size_t i = 0; i < text.problems.size() && i < NAMED; ++i) {
            note(Severity::warning, e.picture->line, picture_of(e),
                 source + " line " + std::to_string(text.problems[i].line) + ": " +
                     text.problems[i].what);
        }
        if (text.problems.size() > NAMED) {
            note(Severity::warning, e.picture->line, picture_of(e),
                 source + ": " +
                     counted(static_cast<long long>(text.problems.size() - NAMED), "more problem",
                             "more problems") +
                     " from line " + std::to_string(text.problems[NAMED].line) + " on");
        }
        if (!text.lookalikes.empty()) {
            note(Severity::note, e.picture->line, picture_of(e), source + ": " + text.lookalikes);
        }
        output(e.text_file, content_hash(utf8, content_hash(std::string(RECIPE) + "text")), "",
               e.picture->line, picture_of(e), [&](std::string&) {
                   return std::vector<std::uint8_t>(text.cp437.begin(), text.cp437.end());
               });
    }

    ScreenRect screen_of(const PlaceSource& p) const {
        return {geometry_->screen_y(p.y1), geometry_->screen_x(p.x1), geometry_->screen_y(p.y2),
                geometry_->screen_x(p.x2)};
    }

    Rectangle screen_rectangle(const PlaceSource& p) const {
        const ScreenRect s = screen_of(p);
        return {static_cast<std::int16_t>(s.top), static_cast<std::int16_t>(s.left),
                static_cast<std::int16_t>(s.bottom), static_cast<std::int16_t>(s.right)};
    }

    void write_catalogue() {
        std::string text = std::to_string(entries_.size() - 1) + "\r\n";
        for (const BuildEntry& e : entries_) {
            const ScreenRect s = screen_of(*e.place);
            text += std::to_string(s.top) + "," + std::to_string(s.left) + "," +
                    std::to_string(s.bottom) + "," + std::to_string(s.right) + "\r\n" + e.file +
                    "\r\n";
        }
        write_file_atomically((staging_ / manifest_.catalogue_file).string(), text);
        result_.entries = static_cast<int>(entries_.size());
        result_.places = static_cast<int>(manifest_.places.size());
    }

    // check's findings, told by the manifest's places and lines rather than the
    // catalogue's. Shared bounds and outlines off the map are reported by name below.
    void run_check() {
        check_ = check_kiosk({staging_.string(), manifest_.map_file, manifest_.catalogue_file, {}});
        for (const BuildNote& n :
             check_notes(check_, entries_, staging_.string(), manifest_.catalogue_file)) {
            note(n.severity, n.line, n.where, n.what);
        }
    }

    void check_outlines() {
        for (const PlaceSource& p : manifest_.places) {
            const int w = geometry_->source_width(), h = geometry_->source_height();
            if (std::min({p.x1, p.y1, p.x2, p.y2}) < 0 || p.x1 >= w || p.x2 >= w || p.y1 >= h ||
                p.y2 >= h) {
                note(Severity::error, p.outline_line, place_of(p),
                     "the outline (" + std::to_string(p.x1) + "," + std::to_string(p.y1) + ")-(" +
                         std::to_string(p.x2) + "," + std::to_string(p.y2) +
                         ") reaches outside the map image, " + std::to_string(w) + "x" +
                         std::to_string(h) + " pixels");
            } else {
                const ScreenRect s = screen_of(p);
                if (s.left < MAP_LEFT || s.top < MAP_TOP || s.right > MAP_RIGHT ||
                    s.bottom > MAP_BOTTOM) {
                    note(Severity::error, p.outline_line, place_of(p),
                         "the outline reaches beyond the part of the map that the kiosk shows (" +
                             screen_rectangle(p).pixels() +
                             " on screen, the map x 1-230, y 30-259): the kiosk would draw it "
                             "over what is beside the map");
                }
            }
        }
    }

    // One line a place, with the change of its outline that mends it.
    void report_shared_bounds() {
        std::vector<ScreenRect> screens;
        for (const PlaceSource& p : manifest_.places) {
            screens.push_back(screen_of(p));
        }
        for (const PlaceWarning& w : shared_bound_warnings(manifest_.places, screens, *geometry_)) {
            note(Severity::warning, w.place->outline_line, place_of(*w.place), w.message);
        }
    }

    // Where two places' outlines overlap on screen, by name: see check's finding.
    void report_overlaps() {
        std::vector<Rectangle> outlines;
        for (const PlaceSource& p : manifest_.places) {
            outlines.push_back(screen_rectangle(p));
        }
        for (const OutlineOverlap& o : outline_overlaps(outlines)) {
            if (outlines[o.earlier] == outlines[o.later]) {
                continue; // check reports places with the same outline
            }
            const PlaceSource& a = manifest_.places[o.earlier];
            const PlaceSource& b = manifest_.places[o.later];
            note(Severity::warning, b.outline_line, place_of(b),
                 "its outline overlaps that of " + place_of(a) + " (line " +
                     std::to_string(a.outline_line) + ") on screen " + o.area.pixels() +
                     ": a click there selects " + place_of(a) + ", or " + place_of(b) + " while " +
                     place_of(a) + " is current");
        }
    }

    const BuildRequest& request_;
    fs::path source_, out_, staging_;
    std::string manifest_path_;
    Manifest manifest_;
    BuildCache old_cache_, cache_;
    std::vector<BuildEntry> entries_;
    std::unordered_map<std::uint64_t, std::string> made_; // key: the file first made with it
    std::optional<MapGeometry> geometry_;
    BuildResult result_;
    CheckReport check_;
};

} // namespace

BuildResult build_kiosk(const BuildRequest& request) {
    return Builder(request).run();
}

int exit_status(const BuildResult& result) {
    return result.errors > 0 ? 2 : result.warnings > 0 ? 1 : 0;
}

} // namespace tool
