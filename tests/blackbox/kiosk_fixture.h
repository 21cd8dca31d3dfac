// A small kiosk written for each black-box run: splash, strips, map, catalogue,
// pictures and texts, each with a pixel pattern of its own so that a snapshot tells
// which file is on screen and where; and the readings of a snapshot that the
// scenario tests compare.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "blackbox/harness.h"

namespace blackbox {

// A catalogue rectangle, in the catalogue's own order.
struct Place {
    int top, left, bottom, right;
    bool operator==(const Place&) const = default;
};

// Eight entries, last_entry 7 (gauge step 61):
//   0, 1     place A
//   2, 3, 4  place B
//   5        place C, which shares its top with A
//   6        place D, whose hit area overlaps E's around (70, 210)
//   7        place E
std::vector<Place> standard_places();
constexpr int PLACE_A = 0, PLACE_B = 2, PLACE_C = 5, PLACE_D = 6, PLACE_E = 7;

constexpr const char* MAP_FILE = "map.raw";
constexpr const char* CATALOGUE_FILE = "catalog.txt";
constexpr const char* TRACE_FILE = "trace.log";
std::string picture_file(int entry); // PICn.VGA
std::string text_file(int entry);    // PICn.txt

// The pixel bytes of every file, by row and column of the file.
constexpr int SPLASH = -1; // as a picture number: "first.vga"
std::uint8_t picture_byte(int picture, int row, int column);
std::uint8_t title_byte(int row, int column);
std::uint8_t bottom_byte(int row, int column);
std::uint8_t map_byte(int row, int column);
// Entry n's text has n + 1 lines.
int text_lines(int entry);

// Colours as a snapshot shows them.
Image::Rgb cube_colour(std::uint8_t value);
Image::Rgb browser_colour(int colour);
// The browser colour (0 to 15) that the pixel shows, or -1 for any other colour.
int colour_at(const Image& image, int x, int y);

// A kiosk in a fresh directory; every file is there unless removed.
class Kiosk {
  public:
    explicit Kiosk(std::vector<Place> places = standard_places());

    const KioskDir& dir() const { return dir_; }
    const std::vector<Place>& places() const { return places_; }
    void remove(std::string_view file) const;

    // vgakiosk --headless --input SCRIPT HOST_OPTIONS map.raw catalog.txt ADAPTER
    RunResult run(std::string_view script, std::string_view adapter = "1",
                  const std::vector<std::string>& host_options = {}) const;
    // The same with --trace trace.log.
    RunResult run_traced(std::string_view script, std::string_view adapter = "1",
                         const std::vector<std::string>& host_options = {}) const;

    std::optional<Image> snapshot(std::string_view file) const;
    std::string trace() const;

  private:
    KioskDir dir_;
    std::vector<Place> places_;
};

// An input script written at absolute virtual times: at() waits until then.
class Script {
  public:
    Script& at(double seconds);
    Script& click(int x, int y);
    Script& click();
    Script& move(int x, int y);
    Script& snapshot(std::string_view file);
    Script& line(std::string_view command); // takes no time
    const std::string& text() const { return text_; }
    operator std::string_view() const { return text_; }

  private:
    std::string text_;
    double now_ = 0;
};

// A 640 x 400 picture shown whole; after the browser the DAC holds black in entry 16
// (Super VGA keeps it), and plain VGA shows rows and columns 0, 2 ... 638 in 320 x 200.
enum class Presentation { whole, whole_after_browser, halved };
testing::AssertionResult shows_picture(const std::optional<Image>& image, int picture,
                                       Presentation presentation);

// What the browser shows as its current entry.
struct CurrentEntry {
    int highlighted; // first entry of the one place outlined in colour 14; -1 none,
                     // -2 several, or an outline in neither 4 nor 14
    int text_rows;   // text rows 18 to 28 that hold colour-6 pixels
    int gauge_top;   // first row of the gauge bar (colour 4 at x 627), -1 none
    bool operator==(const CurrentEntry&) const = default;
};
void PrintTo(const CurrentEntry& entry, std::ostream* out);

int gauge_top_for(int entry, int last_entry);
// Entry n as current: its place highlighted, its text listed, the gauge at n.
CurrentEntry current_entry(const std::vector<Place>& places, int entry);
CurrentEntry read_current_entry(const Image& image, const std::vector<Place>& places);

// The pixels of every place's outline.
bool on_an_outline(const std::vector<Place>& places, int x, int y);

} // namespace blackbox
