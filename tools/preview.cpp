/*
 * Draws one tall picture of a kiosk: the browser's snapshot at the top left, the splash and the
 * check's findings to its right, and a grid of all catalogue entries below. run_preview turns the
 * arguments into a PreviewRequest, make_preview collects the data and lays out the page, and the
 * result is written as a PNG. Drawing goes through Sheet, which owns the pixels until make_preview
 * moves them out. Missing pictures, texts or a missing catalogue do not stop the page; they are
 * shown as such or left out.
 */
#include "preview.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "arguments.h"
#include "atomic_file.h"
#include "bitmap_text.h"
#include "catalogue_reader.h"
#include "check.h"
#include "commands.h"
#include "image_io.h"
#include "kiosk_run.h"
#include "kiosk_text.h"
#include "raw_files.h"
#include "resample.h"
#include "text_file_check.h"
#include "tool_error.h"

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
constexpr int THUMB_WIDTH = CELL_WIDTH - 2 * MARGIN; // 304 x 190, the pictures' 8:5
// The multiplication has to come first: 400 / 640 alone is 0 in whole numbers, while 304 * 400 /
// 640 is 190.
constexpr int THUMB_HEIGHT = THUMB_WIDTH * 400 / 640;
// Room for the thumbnail, the two lines of text that draw_entry writes under it, and a gap before
// the next row.
constexpr int CELL_HEIGHT = THUMB_HEIGHT + 3 * GLYPH_HEIGHT + 3 * MARGIN;
constexpr int TEXT_COLUMNS = THUMB_WIDTH / GLYPH_WIDTH;

const std::uint8_t BACKGROUND[3] = {36, 36, 40};
const std::uint8_t INK[3] = {230, 230, 225};
const std::uint8_t DIM[3] = {150, 150, 150};
const std::uint8_t WARN[3] = {255, 200, 90};

// The canvas of the page, filled with the background colour from the start, so what is not drawn
// needs no clearing.
class Sheet {
  public:
    Sheet(int width, int height) : image_(width, height) {
        for (int i = 0; i < width * height; ++i) {
            std::copy(BACKGROUND, BACKGROUND + 3, image_.rgb.data() + 3 * i);
        }
    }
    // Cuts the picture off at the sheet's right and bottom edges. x and y must not be negative,
    // and x must lie within the sheet.
    void put(const RgbImage& picture, int x, int y) {
        for (int row = 0; row < picture.height && y + row < image_.height; ++row) {
            const int count = std::min(picture.width, image_.width - x);
            std::copy_n(picture.at(0, row), 3 * count, image_.at(x, y + row));
        }
    }
    // Does not clip, so the box has to lie wholly inside the sheet.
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
        // Code page 437 has one byte a character, so cutting bytes cuts whole characters. Clipping
        // is done pixel by pixel, so text may run over an edge.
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

// The kiosk runs inside directory while the tool does not, so a relative name has to be joined to
// it here to mean the same file.
std::string path_in(const std::string& directory, const std::string& name) {
    return fs::path(name).is_absolute() ? name : (fs::path(directory) / name).string();
}

// A raw 640x400 picture as the monitor shows it, scaled to the thumbnail; nothing
// when the file is missing.
std::optional<RgbImage> thumbnail(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // On Linux a directory can be opened as a stream and only fails on reading, so it is ruled out
    // separately.
    if (!in || fs::is_directory(path)) {
        return std::nullopt;
    }
    // The buffer starts as zeros: a file that is too short leaves colour 0 in the rest, and of a
    // longer one only the first 256000 bytes are read.
    std::vector<std::uint8_t> bytes(256000, 0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const RgbImage full = raw_to_rgb(bytes, 640, 400, cube_palette());
    return to_srgb(resample(full, {0, 0, 640, 400}, THUMB_WIDTH, THUMB_HEIGHT));
}

// The first row the information panel shows of a text file.
std::string first_text_row(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return "(no text file)";
    }
    KioskTextReader reader(std::string(std::istreambuf_iterator<char>(in), {}));
    const auto piece = reader.read(PANEL_PIECE_CHARACTERS);
    if (!piece) {
        return "(empty text)";
    }
    std::string row = piece->text;
    // Drops everything from the first line break or zero byte on; with neither, the row stays
    // whole.
    row.erase(std::find_if(row.begin(), row.end(), [](char c) { return c == '\n' || c == '\0'; }),
              row.end());
    return row;
}

// Draws one cell with its top left corner at x, y: the thumbnail or a note of the missing file,
// then a line of facts and the first row of the text.
void draw_entry(Sheet& sheet, const PreviewRequest& request, const CatalogueEntry& e, int x,
                int y) {
    if (const auto thumb = thumbnail(path_in(request.directory, e.picture_file()))) {
        sheet.put(*thumb, x, y);
    } else {
        sheet.box(x, y, THUMB_WIDTH, THUMB_HEIGHT, BACKGROUND);
        sheet.text("missing: " + e.picture_file(), x + MARGIN, y + THUMB_HEIGHT / 2, WARN);
    }
    const int text_y = y + THUMB_HEIGHT + MARGIN / 2;
    sheet.text(std::to_string(e.number) + "  " + e.rectangle.text() + "  " + e.picture_file(), x,
               text_y, INK);
    sheet.text(first_text_row(path_in(request.directory, e.text_file())), x, text_y + GLYPH_HEIGHT,
               DIM);
}

} // namespace

Preview make_preview(const PreviewRequest& request) {
    Preview preview;
    const KioskRun run = run_kiosk_snapshot(request.kiosk, request.directory, request.map,
                                            request.catalogue, BROWSER_COMPLETE);
    // Without a catalogue file the reading stays empty, and the page is made with no entries
    // instead of failing.
    const CatalogueReading catalogue =
        fs::exists(path_in(request.directory, request.catalogue))
            ? read_catalogue(read_whole_file(path_in(request.directory, request.catalogue)),
                             request.catalogue)
            : CatalogueReading{};
    const CheckReport check = check_kiosk({request.directory, request.map, request.catalogue});

    // Rounds up so that a last row with fewer entries gets its place: 5 entries give (5 + 3) / 4 =
    // 2 rows.
    const int rows = (static_cast<int>(catalogue.entries.size()) + COLUMNS - 1) / COLUMNS;
    // The grid starts below the 480 rows kept for the browser, at 496.
    const int top = 480 + 2 * MARGIN;
    Sheet sheet(SHEET_WIDTH, top + rows * CELL_HEIGHT + MARGIN);

    // The browser after set-up, and beside it the splash and what check says.
    if (run.snapshot) {
        sheet.put(run.screen, 0, 0);
    } else {
        preview.kiosk_output = run.output;
        sheet.text("The kiosk ended before its browser was complete:", MARGIN, 200, WARN, 78);
        sheet.text(run.output, MARGIN, 220, WARN, 78);
        sheet.text("exit status " + std::to_string(run.status), MARGIN, 240, WARN, 78);
    }
    const int side = 640 + 2 * MARGIN;
    if (const auto splash = thumbnail(path_in(request.directory, "first.vga"))) {
        sheet.put(*splash, side, MARGIN);
    }
    sheet.text("first.vga, the splash", side, MARGIN + THUMB_HEIGHT + 4, DIM);
    // The characters that fit between side, at 656, and the right margin: 616 pixels divided by
    // the glyph width.
    const int columns = (SHEET_WIDTH - side - MARGIN) / GLYPH_WIDTH;
    int line_y = 2 * MARGIN + THUMB_HEIGHT + 2 * GLYPH_HEIGHT;
    const std::string lines[] = {
        "vgakiosk " + request.map + " " + request.catalogue + " 1",
        "in " + request.directory,
        "",
        std::to_string(catalogue.entries.size()) + " entries, " + std::to_string(check.places) +
            " places",
        std::to_string(check.errors()) + " errors, " + std::to_string(check.warnings()) +
            " warnings (vgakiosk-tool check)",
    };
    for (const std::string& line : lines) {
        sheet.text(line, side, line_y, INK, columns);
        line_y += GLYPH_HEIGHT + 2;
    }
    // Findings stop before they would run into the grid; those that do not fit are left out.
    for (int i = 0; i < static_cast<int>(check.findings.size()) && line_y < 470; ++i) {
        sheet.text(check.findings[static_cast<std::size_t>(i)].message, side, line_y, WARN,
                   columns);
        line_y += GLYPH_HEIGHT + 2;
    }

    // Entries fill the grid row by row: entry 5 goes to column 1 of row 1, at x 328.
    for (std::size_t i = 0; i < catalogue.entries.size(); ++i) {
        const int column = static_cast<int>(i) % COLUMNS;
        const int row = static_cast<int>(i) / COLUMNS;
        draw_entry(sheet, request, catalogue.entries[i], column * CELL_WIDTH + MARGIN,
                   top + row * CELL_HEIGHT);
    }
    // The pixels are moved, not copied, so sheet must not be drawn on after this.
    preview.sheet = std::move(sheet.image());
    return preview;
}

int run_preview(const Args& args, const std::string& tool_path) {
    const Arguments a(args, {}, {"--dir", "--kiosk"});
    if (a.plain().size() != 3) {
        throw ToolError("preview needs the map, the catalogue and the PNG to write");
    }
    PreviewRequest request;
    request.directory = a.value("--dir").value_or(".");
    request.map = a.plain()[0];
    request.catalogue = a.plain()[1];
    request.kiosk =
        a.value("--kiosk").value_or((fs::path(tool_path).parent_path() / "vgakiosk").string());
    // make_preview throws before anything is written, so a failed run leaves an existing PNG as it
    // was.
    const Preview preview = make_preview(request);
    write_png(a.plain()[2], preview.sheet);
    std::printf("%s: %dx%d, the browser and %s\n", a.plain()[2].c_str(), preview.sheet.width,
                preview.sheet.height, "a contact sheet of every entry");
    if (!preview.kiosk_output.empty()) {
        std::fprintf(stderr,
                     "vgakiosk-tool preview: the kiosk ended before the browser was "
                     "complete: %s\n",
                     preview.kiosk_output.c_str());
        return 1;
    }
    return 0;
}

} // namespace tool
