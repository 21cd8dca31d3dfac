/*
 * Builds a kiosk on disk whose image bytes are computed from row and column, runs the program on
 * it and turns the snapshots back into values a test can compare. The byte functions serve both
 * directions: the constructor writes pictures with them and shows_picture recomputes them to judge
 * the screen. Browser screens are read by matching pixels against a colour table, and the outline,
 * text and gauge readings form one CurrentEntry, to be compared with the one that current_entry
 * derives by arithmetic alone. Snapshots and traces are read from the kiosk's directory, so a run
 * has to come first.
 */
#include "blackbox/kiosk_fixture.h"

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <sstream>

namespace blackbox {

namespace {

constexpr int PICTURE_ROWS = 400, PICTURE_WIDTH = 640;

// Colours of the 16-colour files: none of them is the background (0), an outline
// colour (4, 14), the info text (6), the shadow (8) or the frame (13), so that a
// pixel of those colours on the map or a strip was drawn there by the program.
// 16, 17 and 200 show as colour 15.
constexpr std::uint8_t STRIP_VALUES[] = {1, 2, 3, 5, 7, 9, 10, 11, 12, 15, 16, 17, 200};
// sizeof gives the element count only because each element is one byte; a wider element type would
// need a division.
constexpr int STRIP_VALUE_COUNT = sizeof STRIP_VALUES;

// Components run from 0 to 63, and shown() widens them. No two rows are equal, which lets
// colour_at turn a pixel back into a single number; keep it so when changing a colour.
constexpr std::uint8_t BROWSER_COLOURS[16][3] = {
    {26, 26, 26}, {63, 21, 21}, {0, 42, 0},   {0, 42, 42}, {63, 0, 0},   {31, 0, 10},
    {47, 47, 21}, {21, 21, 21}, {0, 0, 0},    {31, 0, 31}, {21, 63, 21}, {21, 63, 63},
    {15, 0, 42},  {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};

// Widens 6 bits to 8 by repeating the top two bits at the bottom, so the full range is reached: 63
// gives 252 | 3 = 255, 21 gives 85 and 0 stays 0.
std::uint8_t shown(int component) {
    return static_cast<std::uint8_t>((component << 2) | (component >> 4));
}

std::vector<std::uint8_t> raw_file(int rows, int width, std::uint8_t (*byte)(int, int)) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(rows) * width);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < width; ++c) {
            bytes.push_back(byte(r, c));
        }
    }
    return bytes;
}

// Not built with raw_file, whose plain function pointer takes only row and column and could not
// carry the picture number.
std::vector<std::uint8_t> picture(int n) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(PICTURE_ROWS * PICTURE_WIDTH);
    for (int r = 0; r < PICTURE_ROWS; ++r) {
        for (int c = 0; c < PICTURE_WIDTH; ++c) {
            bytes.push_back(picture_byte(n, r, c));
        }
    }
    return bytes;
}

std::string number(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

bool on_border(const Place& p, int x, int y) {
    const bool in_x = p.left <= x && x <= p.right, in_y = p.top <= y && y <= p.bottom;
    return (in_x && (y == p.top || y == p.bottom)) || (in_y && (x == p.left || x == p.right));
}

// The colour in which the place's outline is drawn where no other place's outline
// crosses it: 4, 14, or -1 when it is mixed or another colour.
int outline_colour(const Image& image, const std::vector<Place>& places, const Place& place) {
    // -2 means no usable pixel seen yet. If every border pixel is crossed or off the image it
    // stays -2, and the final check turns it into -1.
    int colour = -2;
    for (int y = place.top; y <= place.bottom; ++y) {
        for (int x = place.left; x <= place.right; ++x) {
            if (!on_border(place, x, y) || x < 0 || y < 0 || x >= image.width ||
                y >= image.height) {
                continue;
            }
            bool crossed = false;
            for (const Place& other : places) {
                // Places are compared by value, so catalogue entries that repeat this rectangle do
                // not count as crossing it; otherwise a repeated place would have no pixel left to
                // judge.
                crossed = crossed || (other != place && on_border(other, x, y));
            }
            if (crossed) {
                continue;
            }
            const int here = colour_at(image, x, y);
            if (colour == -2) {
                colour = here;
            } else if (here != colour) {
                return -1;
            }
        }
    }
    return colour == 4 || colour == 14 ? colour : -1;
}

// The first row of the gauge bar, when the gauge is a groove of colour 8 with a bar of
// colour 4 from that row down to row 450; -1 for an empty groove, -2 otherwise.
int gauge_top(const Image& image) {
    // The first loop only proposes a top, from column 627. The second checks the whole groove, x
    // 624 to 630 and y 31 to 452, against that proposal, so a gap in the bar or a stray pixel
    // gives -2. With top still -1 no pixel counts as bar, and all of them must be colour 8.
    int top = -1;
    for (int y = 32; y <= 450 && top < 0; ++y) {
        top = colour_at(image, 627, y) == 4 ? y : -1;
    }
    for (int y = 31; y <= 452; ++y) {
        for (int x = 624; x <= 630; ++x) {
            const bool bar = top >= 0 && x >= 626 && x <= 628 && y >= top && y <= 450;
            if (colour_at(image, x, y) != (bar ? 4 : 8)) {
                return -2;
            }
        }
    }
    return top;
}

int text_rows(const Image& image) {
    int rows = 0;
    for (int row = 18; row <= 28; ++row) {
        bool written = false;
        // Text rows count from 1 and are 16 pixels high: row 18 covers y 272 to 287, row 28 covers
        // y 432 to 447. One colour-6 pixel is enough to count a row, and a blank row between
        // written ones is simply not counted.
        for (int y = 16 * (row - 1); y < 16 * row && !written; ++y) {
            for (int x = 8; x < 8 * 76 && !written; ++x) {
                written = colour_at(image, x, y) == 6;
            }
        }
        rows += written;
    }
    return rows;
}

} // namespace

// Equal places must stay next to each other, because current_entry and read_current_entry detect
// repeats by looking only at the entry before.
std::vector<Place> standard_places() {
    const Place a{40, 20, 80, 70}, b{100, 100, 140, 150}, c{40, 150, 90, 200}, d{170, 25, 220, 80},
        e{200, 60, 250, 120};
    return {a, a, b, b, b, c, d, e};
}

std::string picture_file(int entry) {
    return "PIC" + std::to_string(entry) + ".VGA";
}
std::string text_file(int entry) {
    return "PIC" + std::to_string(entry) + ".txt";
}

// The cast wraps modulo 256. As 29 is odd, two catalogue pictures with numbers less than 256 apart
// differ at every pixel. The unequal row and column steps make swapped axes show up too.
std::uint8_t picture_byte(int picture, int row, int column) {
    if (picture == SPLASH) {
        return static_cast<std::uint8_t>(3 * column + 7 * row);
    }
    return static_cast<std::uint8_t>(column + 2 * row + 29 * picture + 1);
}

std::uint8_t title_byte(int row, int column) {
    return STRIP_VALUES[(row + column) % STRIP_VALUE_COUNT];
}

std::uint8_t bottom_byte(int row, int column) {
    return STRIP_VALUES[(2 * row + column / 2) % STRIP_VALUE_COUNT];
}

// Blocks of 3 rows by 5 columns share a value: row 40, column 20 gives (13 + 4) % 13 = 4, which
// picks the value 7.
std::uint8_t map_byte(int row, int column) {
    return STRIP_VALUES[(row / 3 + column / 5) % STRIP_VALUE_COUNT];
}

// text_rows can count at most 11 rows, so expectations built on this hold only for entries 0 to
// 10.
int text_lines(int entry) {
    return entry + 1;
}

// Two low bits select the first component, and three bits each the second and third. Byte 16 has
// only the middle field set, to 4, giving 32 and then 130 after widening: (0, 130, 0).
Image::Rgb cube_colour(std::uint8_t value) {
    return {shown((value & 3) * 16), shown(((value >> 2) & 7) * 8), shown(((value >> 5) & 7) * 8)};
}

Image::Rgb browser_colour(int colour) {
    const std::uint8_t* c = BROWSER_COLOURS[colour];
    return {shown(c[0]), shown(c[1]), shown(c[2])};
}

// The match is exact, without tolerance. The -1 for a foreign colour equals no table index, so the
// callers' comparisons with 4, 6, 8 or 14 fail on it.
int colour_at(const Image& image, int x, int y) {
    const Image::Rgb pixel = image.at(x, y);
    for (int colour = 0; colour < 16; ++colour) {
        if (browser_colour(colour) == pixel) {
            return colour;
        }
    }
    return -1;
}

Kiosk::Kiosk(std::vector<Place> places) : places_(std::move(places)) {
    dir_.write_bytes("first.vga", picture(SPLASH));
    dir_.write_bytes("text1.vga", raw_file(30, 130, title_byte));
    dir_.write_bytes("text2.vga", raw_file(30, 640, bottom_byte));
    dir_.write_bytes(MAP_FILE, raw_file(256, 256, map_byte));
    std::ostringstream catalogue;
    // The catalogue opens with the last index, not the count: 7 for the eight standard places. The
    // list therefore needs at least one place.
    catalogue << places_.size() - 1 << '\n';
    for (std::size_t n = 0; n < places_.size(); ++n) {
        const Place& p = places_[n];
        const int entry = static_cast<int>(n);
        catalogue << p.top << ',' << p.left << ',' << p.bottom << ',' << p.right << '\n'
                  << picture_file(entry) << '\n';
        dir_.write_bytes(picture_file(entry), picture(entry));
        std::ostringstream text;
        for (int line = 1; line <= text_lines(entry); ++line) {
            text << "Entry " << entry << ", line " << line << '\n';
        }
        dir_.write_text(text_file(entry), text.str());
    }
    dir_.write_text(CATALOGUE_FILE, catalogue.str());
}

// Const because only the directory on disk changes. Removing a file that is not there is no error.
void Kiosk::remove(std::string_view file) const {
    std::filesystem::remove(dir_.file(file));
}

RunResult Kiosk::run(std::string_view script, std::string_view adapter,
                     const std::vector<std::string>& host_options) const {
    std::vector<std::string> arguments = host_options;
    arguments.insert(arguments.end(), {MAP_FILE, CATALOGUE_FILE, std::string(adapter)});
    return run_headless(dir_, script, arguments);
}

// Every traced run names the same file, so read trace() before starting another run in this kiosk.
RunResult Kiosk::run_traced(std::string_view script, std::string_view adapter,
                            const std::vector<std::string>& host_options) const {
    std::vector<std::string> options = {"--trace", TRACE_FILE};
    options.insert(options.end(), host_options.begin(), host_options.end());
    return run(script, adapter, options);
}

std::optional<Image> Kiosk::snapshot(std::string_view file) const {
    return read_image(dir_.file(file));
}

std::string Kiosk::trace() const {
    return read_file(dir_.file(TRACE_FILE));
}

// A time already reached adds no wait, so calls should come in rising order. After at(5).click(),
// at(6) writes "wait 0.900", because the click has used 0.1 s.
Script& Script::at(double seconds) {
    if (seconds > now_) {
        line("wait " + number(seconds - now_));
        now_ = seconds;
    }
    return *this;
}

Script& Script::click(int x, int y) {
    line("click " + std::to_string(x) + ' ' + std::to_string(y));
    now_ += 0.1;
    return *this;
}

Script& Script::click() {
    line("click");
    now_ += 0.1;
    return *this;
}

Script& Script::move(int x, int y) {
    return line("move " + std::to_string(x) + ' ' + std::to_string(y));
}

Script& Script::snapshot(std::string_view file) {
    return line("snapshot " + std::string(file));
}

// Leaves now_ alone, so a command passed in directly that takes time, such as a wait, would make
// the following at() calls come late by that much.
Script& Script::line(std::string_view command) {
    text_ += command;
    text_ += '\n';
    return *this;
}

testing::AssertionResult shows_picture(const std::optional<Image>& image, int picture,
                                       Presentation presentation) {
    if (!image) {
        return testing::AssertionFailure() << "no snapshot";
    }
    const bool halved = presentation == Presentation::halved;
    const int width = halved ? 320 : 640, height = halved ? 200 : 400;
    if (image->width != width || image->height != height) {
        return testing::AssertionFailure() << "the screen is " << image->width << " x "
                                           << image->height << ", not " << width << " x " << height;
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Halved, screen pixel (10, 5) comes from row 10, column 20 of the file; for picture 2
            // that is 20 + 20 + 58 + 1 = 99.
            const std::uint8_t byte =
                halved ? picture_byte(picture, 2 * y, 2 * x) : picture_byte(picture, y, x);
            // Only this presentation expects black for byte 16; the others expect its normal cube
            // colour.
            const bool black = byte == 16 && presentation == Presentation::whole_after_browser;
            const Image::Rgb expected = black ? Image::Rgb{0, 0, 0} : cube_colour(byte);
            const Image::Rgb pixel = image->at(x, y);
            if (pixel != expected) {
                return testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is (" << int(pixel.r) << ", "
                       << int(pixel.g) << ", " << int(pixel.b) << "), not byte " << int(byte)
                       << " of picture " << picture;
            }
        }
    }
    return testing::AssertionSuccess();
}

// GoogleTest finds this by its name and the argument's namespace, and uses it to print both sides
// of a failed comparison.
void PrintTo(const CurrentEntry& entry, std::ostream* out) {
    *out << "{highlighted " << entry.highlighted << ", " << entry.text_rows
         << " text rows, gauge from row " << entry.gauge_top << "}";
}

int gauge_top_for(int entry, int last_entry) {
    // With last_entry 7 the step is 427 / 7 = 61: entry 3 starts at 217, entry 6 at 400, and entry
    // 7 would be at 461 but is held at 450. The last entry is put at 450 even when the
    // rounded-down step falls short of it. A single entry skips the division by zero.
    const int step = last_entry == 0 ? 0 : 427 / last_entry;
    const int y = step * entry + 34;
    return y > 450 || entry == last_entry ? 450 : y;
}

CurrentEntry current_entry(const std::vector<Place>& places, int entry) {
    // Walks back to the first entry of the same place, the number read_current_entry reports.
    // Standard entry 4 gives highlighted 2, 5 text rows and gauge row 278.
    int first = entry;
    while (first > 0 && places[first - 1] == places[entry]) {
        --first;
    }
    return {first, text_lines(entry), gauge_top_for(entry, static_cast<int>(places.size()) - 1)};
}

CurrentEntry read_current_entry(const Image& image, const std::vector<Place>& places) {
    int highlighted = -1;
    for (std::size_t n = 0; n < places.size(); ++n) {
        if (n > 0 && places[n - 1] == places[n]) {
            continue; // the same place as the entry before
        }
        const int colour = outline_colour(image, places, places[n]);
        // An unreadable outline or a second highlighted place settles the answer as -2, which no
        // expected entry has, so the comparison fails while text and gauge are still reported.
        if (colour == -1 || (colour == 14 && highlighted != -1)) {
            highlighted = -2;
            break;
        }
        if (colour == 14) {
            highlighted = static_cast<int>(n);
        }
    }
    return {highlighted, text_rows(image), gauge_top(image)};
}

// Pure geometry, without looking at an image; pixels where outlines cross count here, though
// outline_colour skips them.
bool on_an_outline(const std::vector<Place>& places, int x, int y) {
    for (const Place& place : places) {
        if (on_border(place, x, y)) {
            return true;
        }
    }
    return false;
}

} // namespace blackbox
