/*
 * Reads the catalogue of a raw kiosk and writes an editable source folder from it. A catalogue
 * that is refused or empty stops the run before the folder is created. Neighbouring entries with
 * one rectangle are gathered into a place, and image_of and text_of write the PNG and text files
 * while they return the names that the manifest needs. The manifest is therefore written last.
 * Both helpers share the message list and the set of names already written, and text_of also
 * leaves a first line behind, from which run names the place.
 */
#include "authoring/unpack.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "authoring/build.h"
#include "authoring/manifest.h"
#include "authoring/map_geometry.h"
#include "authoring/panel_text.h"
#include "content/catalogue_reader.h"
#include "content/kiosk_text.h"
#include "content/raw_files.h"
#include "content/text_file_check.h"
#include "image/image_io.h"
#include "image/palette.h"
#include "kiosk_format/files.h"
#include "support/atomic_file.h"
#include "support/tool_error.h"
#include "text/text_cp437.h"

namespace tool {

namespace fs = std::filesystem;

namespace {

// Good for one run: messages, written names and the last first line gather in the members, and run
// does not reset them.
class Unpacker {
  public:
    explicit Unpacker(const UnpackRequest& request)
        : request_(request), kiosk_(request.kiosk_dir), source_(request.source_dir) {}

    UnpackResult run() {
        std::error_code error;
        // A path that does not exist passes and is created later; an existing plain file is
        // refused just as a filled directory is.
        if (fs::exists(source_, error) && !(fs::is_directory(source_) && fs::is_empty(source_))) {
            throw ToolError(source_.string() + ": give a new or empty directory to unpack into");
        }
        const std::string catalogue_path = in_kiosk(request_.catalogue);
        const CatalogueReading reading =
            read_catalogue(read_whole_file(catalogue_path), request_.catalogue);
        // Refusing an empty catalogue here also means that the loop below has a first entry to
        // start the first place with.
        if (reading.refused || reading.entries.empty()) {
            throw ToolError(request_.catalogue + ": the kiosk cannot read this catalogue");
        }
        fs::create_directories(source_);

        Manifest m;
        // "shows/demo" gives the title "demo"; "shows/demo/" has an empty last part and "." gives
        // ".", so both become "Kiosk".
        m.title = fs::path(request_.kiosk_dir).filename().string();
        if (m.title.empty() || m.title == ".") {
            m.title = "Kiosk";
        }
        m.map_file = fs::path(request_.map).filename().string();
        m.catalogue_file = fs::path(request_.catalogue).filename().string();
        m.title_strip.image = image_of(TITLE_STRIP_FILE, RawKind::title);
        m.bottom_strip.image = image_of(BOTTOM_STRIP_FILE, RawKind::bottom);
        m.splash.image = image_of(SPLASH_FILE, RawKind::splash);
        m.map_image = image_of(request_.map, RawKind::map);

        // The exported map is its shown part, on which source pixels are screen pixels.
        for (std::size_t i = 0; i < reading.entries.size(); ++i) {
            const CatalogueEntry& e = reading.entries[i];
            const Rectangle& r = e.rectangle;
            // Only neighbours are merged: rectangles A, A, B, A give three places, which keeps the
            // catalogue order. Entry 0 opens a place in any case, so back() below has something to
            // return.
            if (i == 0 || !(reading.entries[i - 1].rectangle == r)) {
                PlaceSource p;
                // Screen coordinates become coordinates in the exported map image: a left edge at
                // MAP_LEFT turns into x1 = 0.
                p.x1 = r.left - MAP_LEFT;
                p.y1 = r.top - MAP_TOP;
                p.x2 = r.right - MAP_LEFT;
                p.y2 = r.bottom - MAP_TOP;
                m.places.push_back(p);
            }
            PlaceSource& place = m.places.back();
            PictureSource picture;
            picture.file = e.picture_file();
            // An unusable name is only reported; the picture is still exported and listed in the
            // manifest.
            if (const std::string problem = name_problem(*picture.file); !problem.empty()) {
                result_.messages.push_back(*picture.file + ": a build cannot use this name: it " +
                                           problem);
            }
            picture.photo = image_of(e.picture_file(), RawKind::picture);
            picture.text_file = text_of(e);
            place.pictures.push_back(picture);
            // Needs the text_of call above, which sets first_line_. The first picture whose text
            // starts with a non-blank line names the place, and later pictures do not change it.
            if (place.name.empty()) {
                place.name = first_line_;
            }
        }
        for (std::size_t i = 0; i < m.places.size(); ++i) {
            if (m.places[i].name.empty()) {
                m.places[i].name = "Place " + std::to_string(i + 1);
            }
        }
        write_file_atomically((source_ / MANIFEST_NAME).string(), write_manifest(m));
        result_.entries = static_cast<int>(reading.entries.size());
        result_.places = static_cast<int>(m.places.size());
        return result_;
    }

  private:
    std::string in_kiosk(const std::string& name) const {
        return fs::path(name).is_absolute() ? name : (kiosk_ / name).string();
    }

    // A raw file of the kiosk as the PNG that build turns back into it: the part the
    // kiosk shows, in the colours it shows. Missing bytes read as 0, as the kiosk
    // reads them.
    std::string image_of(const std::string& name, RawKind kind) {
        const RawFormat& f = raw_format(kind);
        const std::string png = fs::path(name).filename().string() + ".png";
        // A picture used by several entries is converted, and its unshown pixels reported, only
        // once.
        if (written_.contains(png)) {
            return png;
        }
        std::string bytes;
        try {
            bytes = read_whole_file(in_kiosk(name));
        } catch (const ToolError&) {
            result_.messages.push_back(name + ": missing; its image is left out, so build stops "
                                              "there until one is given");
            // The manifest still gets the name. It is not put into written_, so another entry with
            // the same missing picture reports it again.
            return png;
        }
        // Pads a short file with zeros and cuts a long one, so the row copies below work on a
        // buffer of the format's size.
        bytes.resize(f.bytes(), '\0');
        std::vector<std::uint8_t> shown;
        for (int y = 0; y < f.shown_height; ++y) {
            // Row y starts at byte y * width; the bytes of a row past shown_width are left out.
            shown.insert(shown.end(), bytes.begin() + static_cast<std::ptrdiff_t>(y) * f.width,
                         bytes.begin() + static_cast<std::ptrdiff_t>(y) * f.width + f.shown_width);
        }
        if (f.cube) {
            const auto unshown = std::count(shown.begin(), shown.end(), CUBE_UNSHOWN_INDEX);
            if (unshown > 0) {
                result_.messages.push_back(
                    name + ": " + std::to_string(unshown) + " pixels of colour " +
                    std::to_string(CUBE_UNSHOWN_INDEX) +
                    ", which adapters 1 and 2 show black; a build makes "
                    "them of the colours around it, so they differ from this file");
            }
        }
        write_png((source_ / png).string(),
                  raw_to_rgb(shown, f.shown_width, f.shown_height, palette_of(f)));
        written_.insert(png);
        return png;
    }

    // The entry's text as the panel shows it, in UTF-8.
    std::string text_of(const CatalogueEntry& e) {
        const std::string name = fs::path(e.text_file()).filename().string();
        // Cleared first, so that a text without rows cannot pass on the first line of the entry
        // before it.
        first_line_.clear();
        std::string bytes;
        try {
            bytes = read_whole_file(in_kiosk(e.text_file()));
        } catch (const ToolError&) {
            result_.messages.push_back(e.text_file() + ": missing; written empty");
        }
        KioskTextReader reader(bytes);
        std::string utf8;
        // At most PANEL_ROWS pieces are taken; text after them does not reach the source folder.
        for (int row = 0; row < PANEL_ROWS; ++row) {
            const auto piece = reader.read(PANEL_PIECE_CHARACTERS);
            if (!piece) {
                break;
            }
            std::string text = piece->text;
            // The line end is the last character of such a piece, and a new one is added to every
            // row below.
            if (piece->line_end) {
                text.pop_back();
            } else if (static_cast<int>(text.size()) > PANEL_WRAP_COLUMNS) {
                result_.messages.push_back(e.text_file() + ":" + std::to_string(piece->line) +
                                           ": a row of " + std::to_string(PANEL_PIECE_CHARACTERS) +
                                           " characters, which a build wraps at " +
                                           std::to_string(PANEL_WRAP_COLUMNS));
            }
            const std::string line = cp437_to_utf8(text);
            if (row == 0) {
                // For a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the
                // name stays empty and the next picture can supply it.
                first_line_ = line.substr(0, line.find_last_not_of(' ') + 1);
            }
            utf8 += line + "\n";
        }
        // A shared text is read again for each entry, because first_line_ is needed each time, but
        // written once.
        if (!written_.contains(name)) {
            write_file_atomically((source_ / name).string(), utf8);
            written_.insert(name);
        }
        return name;
    }

    // Kept by reference, so the request must outlive this object.
    const UnpackRequest& request_;
    fs::path kiosk_, source_;
    UnpackResult result_;
    std::set<std::string> written_;
    std::string first_line_;
};

} // namespace

UnpackResult unpack_kiosk(const UnpackRequest& request) {
    return Unpacker(request).run();
}

} // namespace tool
