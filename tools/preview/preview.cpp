/*
 * Draws a kiosk on one sheet: the browser's screen at the top left, the splash, the command line
 * and the check's findings beside it, and below them a grid of catalogue entries. make_preview
 * runs the kiosk for the screen, reads the catalogue and the pictures itself, and paints
 * everything on a Sheet whose height follows from the number of entries shown. Thumbnails can be
 * kept on disk under names made from their content, to be taken up again by a later run. An
 * entry's missing picture or a kiosk that ended early is written on the sheet and does not stop
 * it.
 */
#include "preview/preview.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "content/catalogue_reader.h"
#include "content/check.h"
#include "content/kiosk_text.h"
#include "content/raw_files.h"
#include "content/text_file_check.h"
#include "image/bitmap_text.h"
#include "image/image_io.h"
#include "image/resample.h"
#include "kiosk_format/files.h"
#include "platform/dos_names.h"
#include "preview/kiosk_run.h"
#include "support/atomic_file.h"
#include "support/content_hash.h"
#include "support/counted.h"
#include "support/tool_error.h"
#include "text/text_cp437.h"

namespace tool {

namespace {

namespace fs = std::filesystem;

// Virtual seconds after which the browser is complete: the splash holds for 5 to 6
// seconds, the finished browser as long again before the attract show.
constexpr double BROWSER_COMPLETE = 11.5;

constexpr int SHEET_WIDTH = 1280;
constexpr int MARGIN = 8;
constexpr int COLUMNS = 4;
constexpr int CELL_WIDTH = SHEET_WIDTH / COLUMNS;
// Pictures are shown at the screen's 4:3 shape, as their 640x400 (or 320x200)
// pixels fill it: 304 x 228.
constexpr int THUMB_WIDTH = CELL_WIDTH - 2 * MARGIN;
// Multiplied before it is divided, since 3 / 4 alone is 0 in whole numbers.
constexpr int THUMB_HEIGHT = THUMB_WIDTH * 3 / 4;
// The picture, three rows of text under it as draw_entry sets them, and the space around them.
constexpr int CELL_HEIGHT = THUMB_HEIGHT + 3 * GLYPH_HEIGHT + 3 * MARGIN;
constexpr int TEXT_COLUMNS = THUMB_WIDTH / GLYPH_WIDTH;

const std::uint8_t BACKGROUND[3] = {36, 36, 40};
const std::uint8_t INK[3] = {230, 230, 225};
const std::uint8_t DIM[3] = {150, 150, 150};
const std::uint8_t WARN[3] = {255, 200, 90};

// The most entries one sheet shows, so that its size stays bounded (about 1280 x
// 12,500 pixels) whatever the catalogue holds; --first shows the others.
constexpr std::size_t SHEET_ENTRIES = 160;

// The canvas for the sheet, filled with the background at the start. put cuts a picture at the
// right and bottom edges but needs a start inside the image; text drops each pixel outside; box
// does not clip, so its caller must keep it inside.
class Sheet {
  public:
    Sheet(int width, int height) : image_(width, height) {
        for (std::size_t i = 0; i < image_.rgb.size(); i += 3) {
            std::copy(BACKGROUND, BACKGROUND + 3, image_.rgb.data() + i);
        }
    }
    void put(const RgbImage& picture, int x, int y) {
        for (int row = 0; row < picture.height && y + row < image_.height; ++row) {
            const int count = std::min(picture.width, image_.width - x);
            std::copy_n(picture.at(0, row), 3 * count, image_.at(x, y + row));
        }
    }
    void box(int x, int y, int w, int h, const std::uint8_t colour[3]) {
        for (int row = y; row < y + h; ++row) {
            for (int column = x; column < x + w; ++column) {
                std::copy(colour, colour + 3, image_.at(column, row));
            }
        }
    }
    // Code page 437 text, cut to fit columns characters.
    void text(const std::string& cp437, int x, int y, const std::uint8_t colour[3],
              int columns = TEXT_COLUMNS) {
        // Code page 437 has one byte for each character, so cutting by bytes cannot split a letter
        // as it could in UTF-8.
        draw_text(cp437.substr(0, static_cast<std::size_t>(columns)), x, y, 1, [&](int px, int py) {
            if (px >= 0 && py >= 0 && px < image_.width && py < image_.height) {
                std::copy(colour, colour + 3, image_.at(px, py));
            }
        });
    }
    RgbImage& image() { return image_; }

  private:
    RgbImage image_;
};

// A line of UTF-8 as the sheet's font draws it, in rows of at most columns
// characters, broken at blanks where it can be.
std::vector<std::string> sheet_rows(const std::string& utf8, int columns) {
    std::string rest = utf8_to_cp437(utf8).cp437;
    while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r')) {
        rest.pop_back();
    }
    // At least 1, because at width 0 a cut could take nothing off rest and the loop would not end.
    const auto width = static_cast<std::size_t>(std::max(columns, 1));
    std::vector<std::string> rows;
    while (rest.size() > width) {
        // The search includes position width itself, so a word that just fills the row breaks at
        // the blank after it: 'hello world' at width 5 gives 'hello' and 'world'. With no blank,
        // or only one at the very start, the row is cut at full width: 'abcdefgh' gives 'abcde'
        // and 'fgh'.
        std::size_t cut = rest.rfind(' ', width);
        cut = cut == std::string::npos || cut == 0 ? width : cut;
        rows.push_back(rest.substr(0, cut));
        rest.erase(0, rest[cut] == ' ' ? cut + 1 : cut);
    }
    // Added even when it is empty, so the result has at least one row and make_preview may call
    // front() on it.
    rows.push_back(rest);
    return rows;
}

// The file that the kiosk opens for name, found as DOS finds it; empty when none.
std::string path_in(const std::string& directory, const std::string& name) {
    return pc::look_up_as_dos(name, directory).path;
}

// A raw 640x400 picture as the adapter shows it, scaled to the thumbnail; nothing
// when the file is missing.
std::optional<RgbImage> thumbnail(const std::string& path, const PreviewRequest& request,
                                  bool after_browser) {
    std::ifstream in(path, std::ios::binary);
    // A directory is tested for by itself, since opening one as a stream can succeed on Linux.
    if (path.empty() || !in || fs::is_directory(path)) {
        return std::nullopt;
    }
    // Full size and zero from the start: a short file leaves zeros at its end, and a longer one is
    // read only up to PICTURE_BYTES.
    std::vector<std::uint8_t> bytes(PICTURE_BYTES, 0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Kept as a lambda so that the costly conversion runs only when no kept thumbnail can be used.
    auto make = [&] {
        const RgbImage shown = picture_as_shown(bytes, request.adapter, after_browser);
        return to_srgb(resample(shown, {0, 0, double(shown.width), double(shown.height)},
                                THUMB_WIDTH, THUMB_HEIGHT));
    };
    if (request.thumbnails_to.empty()) {
        return make();
    }
    // By the picture's content and how the adapter shows it.
    const std::string name =
        hex_digits(content_hash({reinterpret_cast<const char*>(bytes.data()), bytes.size()},
                                0xCBF29CE484222325ULL + static_cast<unsigned>(request.adapter) * 2 +
                                    (after_browser ? 1 : 0))) +
        ".rgb";
    RgbImage thumb(THUMB_WIDTH, THUMB_HEIGHT);
    // The adapter and after_browser go into the hash's start value because both change the look of
    // the same bytes: adapter 1 adds 3 after the browser and 2 before it, adapter 2 adds 5 and 4.
    // Entries with equal pictures share one file.
    const fs::path kept = fs::path(request.thumbnails_from) / name;
    const fs::path keep = fs::path(request.thumbnails_to) / name;
    std::error_code error;
    // The files have no header, so the size is the test: 304 x 228 x 3 = 207,936 bytes. For a
    // missing file file_size returns the largest value of its type, which does not match either,
    // and the thumbnail is made anew.
    if (!request.thumbnails_from.empty() && fs::file_size(kept, error) == thumb.rgb.size()) {
        std::ifstream(kept, std::ios::binary)
            .read(reinterpret_cast<char*>(thumb.rgb.data()),
                  static_cast<std::streamsize>(thumb.rgb.size()));
        fs::create_directories(request.thumbnails_to, error);
        // A hard link carries the thumbnail over without copying its bytes. Its failure is
        // ignored, for instance when both paths are the same file, because thumb is already in
        // memory. Only thumbnails asked for are linked, so a new directory does not take over
        // those of pictures no longer used.
        fs::create_hard_link(kept, keep, error);
        return thumb;
    }
    thumb = make();
    fs::create_directories(request.thumbnails_to, error);
    write_file_atomically(keep.string(), thumb.rgb);
    return thumb;
}

// The first row the information panel shows of a text file.
std::string first_text_row(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return "(no text file)";
    }
    // The first row needs the file's head only (a device would never end).
    std::string head(4096, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // Cut to what was read, so that a short file is not followed by the buffer's zero bytes.
    head.resize(static_cast<std::size_t>(in.gcount()));
    KioskTextReader reader(head);
    const auto piece = reader.read(PANEL_PIECE_CHARACTERS);
    if (!piece) {
        return "(empty text)";
    }
    std::string row = piece->text;
    // The piece may hold several rows; all from the first newline or zero byte on is dropped.
    row.erase(std::find_if(row.begin(), row.end(), [](char c) { return c == '\n' || c == '\0'; }),
              row.end());
    return row;
}

// Fills one cell of the grid, with x and y at the picture's top left corner. The picture is shown
// as it looks after the browser, unlike the splash, which make_preview asks for with false.
void draw_entry(Sheet& sheet, const PreviewRequest& request, const CatalogueEntry& e, int x,
                int y) {
    if (const auto thumb = thumbnail(path_in(request.directory, e.picture_file()), request, true)) {
        sheet.put(*thumb, x, y);
    } else {
        sheet.box(x, y, THUMB_WIDTH, THUMB_HEIGHT, BACKGROUND);
        sheet.text("missing: " + e.picture_file(), x + MARGIN, y + THUMB_HEIGHT / 2, WARN);
    }
    const int text_y = y + THUMB_HEIGHT + MARGIN / 2;
    sheet.text(std::to_string(e.number) + "  " + e.rectangle.pixels() + "  " + e.picture_file(), x,
               text_y, INK);
    sheet.text(first_text_row(path_in(request.directory, e.text_file())), x, text_y + GLYPH_HEIGHT,
               DIM);
    // The outlines are indexed by the entry's number and not by its place on the sheet, so they
    // still fit when the sheet starts further on. Where the list is too short, the row stays
    // blank; a negative number turns into a huge one and fails the test as well.
    if (static_cast<std::size_t>(e.number) < request.source_outlines.size()) {
        sheet.text(request.source_outlines[e.number], x, text_y + 2 * GLYPH_HEIGHT, DIM);
    }
}

} // namespace

Preview make_preview(const PreviewRequest& request) {
    Preview preview;
    const KioskRun run = run_kiosk_snapshot(request.kiosk, request.directory, request.map,
                                            request.catalogue, request.adapter, BROWSER_COMPLETE);
    // A catalogue that is not found, or is no regular file, gives an empty reading, and the sheet
    // is then only its top part.
    const std::string catalogue_path = path_in(request.directory, request.catalogue);
    const CatalogueReading catalogue =
        !catalogue_path.empty() && fs::is_regular_file(catalogue_path)
            ? read_catalogue(read_whole_file(catalogue_path), request.catalogue)
            : CatalogueReading{};
    // A caller that has already checked the kiosk passes its report, which saves a second check.
    const CheckReport check =
        request.check != nullptr
            ? *request.check
            : check_kiosk({request.directory, request.map, request.catalogue, std::nullopt});

    const std::size_t entries = catalogue.entries.size();
    // Held to the number of entries, so that entries - first cannot wrap below zero. With 200
    // entries, a start of 100 shows 100, a start of 0 shows 160, and a start of 500 shows none.
    const std::size_t first = std::min(request.first_entry, entries);
    const std::size_t shown = std::min(entries - first, SHEET_ENTRIES);
    // Rounded up, so a last row that is not full is counted: 5 entries need (5 + 3) / 4 = 2 rows.
    const int rows = static_cast<int>((shown + COLUMNS - 1) / COLUMNS);
    // The grid starts at 480 + 16 = 496, below the browser's screen.
    const int top = 480 + 2 * MARGIN;
    Sheet sheet(SHEET_WIDTH, top + rows * CELL_HEIGHT + MARGIN);

    // The browser after set-up, and beside it the splash and what check says.
    if (run.snapshot) {
        sheet.put(run.screen, 0, 0);
    } else {
        // Set only here, so it stays empty for a caller when the snapshot was taken.
        preview.kiosk_output = run.output;
        sheet.text("The kiosk ended before its browser was complete:", MARGIN, 200, WARN, 78);
        sheet.text(run.output, MARGIN, 220, WARN, 78);
        sheet.text("exit status " + std::to_string(run.status), MARGIN, 240, WARN, 78);
    }
    const int side = 640 + 2 * MARGIN;
    // The splash comes before the browser, in the whole colour cube.
    if (const auto splash = thumbnail(path_in(request.directory, SPLASH_FILE), request, false)) {
        sheet.put(*splash, side, MARGIN);
    }
    sheet.text(std::string(SPLASH_FILE) + ", the splash", side, MARGIN + THUMB_HEIGHT + 4, DIM);
    // The column beside the screen starts at 640 + 16 = 656 and leaves 1280 - 656 - 8 = 616 pixels
    // for text.
    const int columns = (SHEET_WIDTH - side - MARGIN) / GLYPH_WIDTH;
    int line_y = 2 * MARGIN + THUMB_HEIGHT + 2 * GLYPH_HEIGHT;
    const std::string lines[] = {
        "vgakiosk " + request.map + " " + request.catalogue + " " + std::to_string(request.adapter),
        "in " + (request.named_directory.empty() ? request.directory : request.named_directory),
        "",
        counted(static_cast<long long>(catalogue.entries.size()), "entry", "entries") + ", " +
            counted(check.places, "place", "places"),
        counted(check.errors(), "error", "errors") + ", " +
            counted(check.warnings(), "warning", "warnings") + " (vgakiosk-tool check)",
        shown == entries ? ""
        : shown == 0
            ? "no entry from " + std::to_string(first) + " on; preview --first N shows others"
            : "the sheet shows entries " + std::to_string(first) + " to " +
                  std::to_string(first + shown - 1) + "; preview --first N shows others",
    };
    for (const std::string& line : lines) {
        // Only the first row of a long line is drawn, so each line takes one row and an empty one
        // leaves a gap.
        sheet.text(sheet_rows(line, columns).front(), side, line_y, INK, columns);
        line_y += GLYPH_HEIGHT + 2;
    }
    // Each finding whole, over as many rows as it needs, while there is room.
    constexpr int FINDINGS_END = 470;
    for (const Finding& f : check.findings) {
        for (const std::string& row : sheet_rows(f.message, columns)) {
            // The break leaves the inner loop only, but line_y does not go back, so later findings
            // draw nothing either. The limit of 470 keeps them clear of the grid at 496.
            if (line_y + GLYPH_HEIGHT > FINDINGS_END) {
                break;
            }
            sheet.text(row, side, line_y, WARN, columns);
            line_y += GLYPH_HEIGHT;
        }
        line_y += 2;
    }

    // i is the place on the sheet and first + i the place in the catalogue: with first at 160, i =
    // 5 draws entry 165 in the second column of the second row.
    for (std::size_t i = 0; i < shown; ++i) {
        const int column = static_cast<int>(i % COLUMNS);
        const int row = static_cast<int>(i / COLUMNS);
        draw_entry(sheet, request, catalogue.entries[first + i], column * CELL_WIDTH + MARGIN,
                   top + row * CELL_HEIGHT);
    }
    preview.first_entry = first;
    preview.entries_shown = shown;
    preview.entries = entries;
    // The image is moved out and not copied, so all drawing has to be done by now.
    preview.sheet = std::move(sheet.image());
    return preview;
}

Preview make_build_preview(const std::string& directory, const std::string& out_dir,
                           const std::string& map, const std::string& catalogue,
                           const std::string& kiosk, const CheckReport& check,
                           std::vector<std::string> source_outlines) {
    // Kept with the build's cache.
    constexpr const char* THUMBNAILS = ".vgakiosk-thumbnails";
    // The values go in by position, so their order must follow the fields of PreviewRequest. The
    // report is passed as a pointer to the caller's object, which make_preview copies from before
    // it returns. The thumbnails' directory begins with .vgakiosk-, by which the packaging
    // recognises it as a build's leftover; a new name has to keep that.
    return make_preview({directory, map, catalogue, kiosk, 1,
                         (fs::path(out_dir) / THUMBNAILS).string(),
                         (fs::path(directory) / THUMBNAILS).string(), &check, 0, out_dir,
                         std::move(source_outlines)});
}

} // namespace tool
