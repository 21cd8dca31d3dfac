/*
 * Draws the template pictures for the splash, the two strips and the map. Each drawing function
 * takes its size from the raw_format table, paints palette indices on a Canvas and moves the
 * pixels into a Template, with the name, kind and size and a line of explanation. The order of
 * painting matters, since later marks cover earlier ones. kiosk_templates collects the four
 * results.
 */
#include "content/templates.h"

#include <filesystem>

#include "image/bitmap_text.h"
#include "image/palette.h"
#include "kiosk_format/colours.h"
#include "kiosk_format/files.h"
#include "kiosk_format/screen_layout.h"

namespace tool {

namespace {

// Browser colours (the strips and the map are drawn in them): the screen's roles, and
// the grey of the templates' own marks.
constexpr auto BACKGROUND = static_cast<std::uint8_t>(BACKGROUND_COLOUR);
constexpr std::uint8_t GRID = 7;
constexpr auto SHADOW = static_cast<std::uint8_t>(SHADOW_COLOUR);
constexpr auto FRAME = static_cast<std::uint8_t>(FRAME_COLOUR);
constexpr auto LABEL = static_cast<std::uint8_t>(LABEL_COLOUR);

// "the top-left 120x25 is shown (at screen x 250-369, y 1-25)"
std::string shown_part(const BrowserBitmap& b) {
    // The ranges include their last pixel, hence the - 1: left 250 and 120 columns give x 250-369.
    const auto n = [](int v) { return std::to_string(v); };
    return "the top-left " + n(b.columns) + "x" + n(b.rows) + " is shown (at screen x " +
           n(b.left) + "-" + n(b.left + b.columns - 1) + ", y " + n(b.top) + "-" +
           n(b.top + b.rows - 1) + ")";
}

class Canvas {
  public:
    // Starts out filled with index 0 for a cube format and with the screen's background for a
    // browser one.
    Canvas(const RawFormat& format, int width, int height)
        : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height,
                                                  format.cube ? std::uint8_t{0} : BACKGROUND) {}
    explicit Canvas(const RawFormat& format) : Canvas(format, format.width, format.height) {}

    // Points outside are dropped, so lines and text may run over the edge. Without the test, an x
    // equal to width_ would land at the start of the next row.
    void set(int x, int y, std::uint8_t colour) {
        if (x >= 0 && y >= 0 && x < width_ && y < height_) {
            pixels_[static_cast<std::size_t>(y) * width_ + x] = colour;
        }
    }

    // What the kiosk does not show: hatched, so that it cannot pass for picture.
    void hatch_outside(int shown_width, int shown_height) {
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                // x + y is the same all along a diagonal, so one diagonal in four is GRID and the
                // rest are SHADOW. Whatever was painted there before is lost.
                if (x >= shown_width || y >= shown_height) {
                    set(x, y, (x + y) % 4 == 0 ? GRID : SHADOW);
                }
            }
        }
    }

    void text(const std::string& text, int x, int y, std::uint8_t colour) {
        draw_text(text, x, y, 1, [&](int px, int py) { set(px, py, colour); });
    }

    // Must come last: it leaves the canvas without pixels while width_ and height_ stay, so a
    // later set() would pass its test and write outside the vector.
    std::vector<std::uint8_t> take() { return std::move(pixels_); }

  private:
    int width_, height_;
    std::vector<std::uint8_t> pixels_;
};

Template splash() {
    const RawFormat& format = raw_format(RawKind::splash);
    // The height is the screen's, not the file's: 400 rows * 1.2 gives 480, so that the template
    // has square pixels.
    const int width = format.shown_width, height = format.screen_height();
    Canvas canvas(format, width, height);
    // The cube has 2, 3 and 3 bits for its three parts, so 3, 7, 7 is the top level of each.
    const std::uint8_t white = cube_index(3, 7, 7);
    const std::uint8_t grey = cube_index(1, 3, 3);
    for (int x = 0; x < width; ++x) {
        canvas.set(x, 0, grey);
        canvas.set(x, height - 1, grey);
    }
    for (int y = 0; y < height; ++y) {
        canvas.set(0, y, grey);
        canvas.set(width - 1, y, grey);
    }
    canvas.text(std::string(SPLASH_FILE) + ": the splash, all of it shown", 168, 200, white);
    canvas.text("as the 4:3 screen shows its 640x400 pixels", 152, 232, grey);
    canvas.text("(halved to 320x200 on plain VGA)", 192, 248, grey);
    return {template_name(SPLASH_FILE),
            SPLASH_FILE,
            RawKind::splash,
            width,
            height,
            canvas.take(),
            "the screen's shape, which convert takes back to 640x400; the whole picture is "
            "shown, on plain VGA only every second row and column"};
}

Template title() {
    const RawFormat& format = raw_format(RawKind::title);
    Canvas canvas(format);
    // Comes before the text, since hatching would cover any letter that runs past the shown part.
    canvas.hatch_outside(format.shown_width, format.shown_height);
    canvas.text(TITLE_STRIP_FILE, 24, 4, GRID);
    return {template_name(TITLE_STRIP_FILE),
            TITLE_STRIP_FILE,
            RawKind::title,
            format.width,
            format.height,
            canvas.take(),
            shown_part(TITLE_STRIP) + "; the rest is hatched"};
}

Template bottom() {
    const RawFormat& format = raw_format(RawKind::bottom);
    Canvas canvas(format);
    canvas.hatch_outside(format.shown_width, format.shown_height);
    for (int y = 0; y < format.shown_height; ++y) {
        // Only marks the spot: the browser draws over this column, so artwork there is not seen.
        canvas.set(DIVIDER_STRIP_COLUMN, y, FRAME);
    }
    canvas.text(std::string(BOTTOM_STRIP_FILE) + ": the bottom strip", 12, 4, GRID);
    canvas.text("<- the browser draws its divider here", 272, 4, GRID);
    return {template_name(BOTTOM_STRIP_FILE),
            BOTTOM_STRIP_FILE,
            RawKind::bottom,
            format.width,
            format.height,
            canvas.take(),
            shown_part(BOTTOM_STRIP) + "; the browser draws its divider over column " +
                std::to_string(DIVIDER_STRIP_COLUMN) + " (screen x " + std::to_string(DIVIDER_X) +
                ") in colour " + std::to_string(FRAME_COLOUR) + "; the rest is hatched"};
}

Template map() {
    const RawFormat& format = raw_format(RawKind::map);
    Canvas canvas(format);
    // A grid every 50 screen pixels, for writing the catalogue's rectangles, which
    // are in screen pixels.
    for (int screen_x = 50; screen_x <= MAP_RIGHT; screen_x += 50) {
        for (int y = 0; y < format.shown_height; ++y) {
            // Turns a screen position into a column of the bitmap: with MAP_LEFT at 1, the line
            // for screen x 50 lies in column 49.
            canvas.set(screen_x - MAP_LEFT, y, GRID);
        }
    }
    for (int screen_y = 50; screen_y <= MAP_BOTTOM; screen_y += 50) {
        for (int x = 0; x < format.shown_width; ++x) {
            canvas.set(x, screen_y - MAP_TOP, GRID);
        }
    }
    // Comes after the grid, to cover any of its lines outside the shown part, and before the
    // labels, to leave them whole.
    canvas.hatch_outside(format.shown_width, format.shown_height);
    canvas.text("map, " + std::to_string(format.shown_width) + "x" +
                    std::to_string(format.shown_height) + " shown",
                4, 4, LABEL);
    canvas.text("grid: every 50", 4, 22, GRID);
    canvas.text("screen pixels", 4, 38, GRID);
    // The name is written out, as raw_kind_by_file_name knows no fixed name for a map. The grid
    // positions in the text are written out too, while the loops follow MAP_RIGHT and MAP_BOTTOM,
    // so a change to those limits may need a change here.
    return {"map.png",
            "the map",
            RawKind::map,
            format.width,
            format.height,
            canvas.take(),
            shown_part(MAP_BITMAP) +
                "; grey lines mark "
                "screen x 50, 100, 150, 200 and y 50, 100, 150, 200, 250; the rest is hatched"};
}

} // namespace

std::string template_name(const std::string& raw_name) {
    // Replaces the last extension, so strip.raw becomes strip.png; a name without one gets .png
    // added.
    return std::filesystem::path(raw_name).replace_extension(".png").string();
}

std::vector<Template> kiosk_templates() {
    std::vector<Template> templates;
    templates.push_back(splash());
    templates.push_back(title());
    templates.push_back(bottom());
    templates.push_back(map());
    return templates;
}

} // namespace tool
