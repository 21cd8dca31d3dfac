/*
 * Writes a complete demo kiosk into a directory: a splash picture, two text strips, a map, a
 * picture and a text page for each entry, and the catalogue that ties them together. One table of
 * places feeds the map's marks, the picture and text files and the catalogue's rectangles, which
 * keeps them in step. run_demo checks the command line and calls write_demo_kiosk, which paints,
 * converts and writes the files in turn and returns their names. The catalogue is written last,
 * after the files it refers to.
 */
#include "demo_kiosk.h"

#include <cstdio>
#include <filesystem>

#include "arguments.h"
#include "atomic_file.h"
#include "bitmap_text.h"
#include "commands.h"
#include "convert.h"
#include "demo_map.h"
#include "demo_scenes.h"
#include "raw_files.h"
#include "text_cp437.h"
#include "tool_error.h"

namespace tool::demo {

namespace {

// One picture with its text page. The name must end in a three-letter extension, because text_name
// replaces the last three characters. The pointers refer to string literals, which live as long as
// the program.
struct Picture {
    const char* name; // the picture file; its text file is the same name with "txt"
    Scene scene;
    const char* text; // UTF-8, converted to code page 437 when written
};

// A spot on the map and what can be seen there. The landmark is drawn at the centre, and the same
// centre with the half sizes gives the rectangle in the catalogue.
struct Place {
    int x, y; // the centre on the map, in map pixels
    // Distances from the centre to the edges, so a half_width of 9 puts the edges 18 pixels apart.
    int half_width, half_height;
    Landmark landmark;
    // In catalogue order. Each picture becomes an entry of its own, with the rectangle repeated.
    std::vector<Picture> pictures;
};

// Bounds are all different from place to place, so that every place can be chosen
// on the map whichever is current.
// clang-format off
const std::vector<Place>& places() {
    // Built on the first call and shared by later ones, so references into it stay valid to the
    // end of the program. The order here is the order of the catalogue and of the written files.
    static const std::vector<Place> list = {
        {148, 152, 9, 7, Landmark::town, {
            {"PORT1.VGA", Scene::harbour,
             "Port Merrow \u2500 the harbour\n"
             "\n"
             "The island's only town grew up around this deep, sheltered harbour.\n"
             "Ferries from the mainland berth at the Quai des Br\u00FBleurs twice a day.\n"
             "\n"
             "  \u250C\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u252C\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2510\n"
             "  \u2502 Ferry    \u2502 08:15    \u2502\n"
             "  \u2502 Ferry    \u2502 17:40    \u2502\n"
             "  \u2514\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2534\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2518\n"
             "Press Next Image to climb up into the old town."},
            {"PORT2.VGA", Scene::hill_town,
             "Port Merrow \u2500 the old town\n"
             "\n"
             "Whitewashed houses climb the hill behind the harbour, and the bell tower\n"
             "of Sainte-Ag\u00E8s has watched over the bay since 1742.\n"
             "The caf\u00E9s on the Place du March\u00E9 serve fish soup and cr\u00EApes."}}},
        {203, 96, 7, 8, Landmark::lighthouse, {
            {"LIGHT1.VGA", Scene::lighthouse_day,
             "Lighthouse Point\n"
             "\n"
             "The red and white tower on the eastern headland is 38 metres tall.\n"
             "Its lamp has turned every night since 1881; 214 steps lead to the top.\n"
             "Guided climbs: daily at 11:00 and 15:00, from the keeper's cottage."},
            {"LIGHT2.VGA", Scene::lighthouse_dusk,
             "Lighthouse Point at dusk\n"
             "\n"
             "At sunset the beam sweeps out over the sea, one flash every 5 seconds.\n"
             "The cliff path back to Port Merrow takes about an hour \u2500 bring a torch."}}},
        {141, 62, 8, 6, Landmark::peak, {
            {"CENDRE1.VGA", Scene::peaks,
             "Mount Cendre, 1,312 m\n"
             "\n"
             "The island's highest summit is an old volcano, still warm underfoot\n"
             "in places. Snow lies on its northern face until early June.\n"
             "The marked trail starts at Heron Lake: 4 hours up, 3 hours down."},
            {"CENDRE2.VGA", Scene::summit,
             "From the summit\n"
             "\n"
             "On clear mornings the view reaches the mainland, 60 km away, over a\n"
             "sea of cloud. The iron cross was set up by the island's guides in 1903.\n"
             "Weather changes fast up here: ask at the visitor centre before you go."}}},
        {27, 138, 8, 7, Landmark::beach, {
            {"BAY.VGA", Scene::bay,
             "Saltmarsh Bay\n"
             "\n"
             "Two kilometres of fine sand on the sheltered west coast, and the\n"
             "warmest water on the island. Lifeguards from June to September.\n"
             "Parasols and deck chairs for hire at the beach hut, \u00BD day or all day."}}},
        {96, 178, 7, 6, Landmark::village, {
            {"MILL.VGA", Scene::mill_village,
             "Old Mill village\n"
             "\n"
             "Farms and fields around the last working windmill of the island.\n"
             "The mill grinds on Saturdays; its flour is sold at the bakery next door.\n"
             "Harvest festival on the last Sunday of August."}}},
        {55, 103, 9, 8, Landmark::tree, {
            {"PINES.VGA", Scene::forest,
             "Pinewood\n"
             "\n"
             "Tall pines cover the western slopes of the mountains. Three marked\n"
             "walks of 2, 5 and 9 km start at the forester's lodge.\n"
             "Please keep to the paths: the red squirrels nest here in spring."}}},
        {101, 100, 8, 6, Landmark::lake, {
            {"LAKE.VGA", Scene::lake,
             "Heron Lake\n"
             "\n"
             "A crater lake, 40 metres deep and very cold. On still days the peaks\n"
             "stand upside down in its water. Grey herons fish along the shore.\n"
             "Rowing boats for hire from May to October."}}},
        {88, 29, 10, 6, Landmark::rocks, {
            {"CLIFFS.VGA", Scene::cliffs,
             "Cliffs of Ardun\n"
             "\n"
             "The north coast ends in sheer cliffs of pale sandstone, up to 120 m\n"
             "high. Thousands of sea birds nest on their ledges.\n"
             "The cliff-top path is closed in strong wind."}}},
        {122, 204, 9, 6, Landmark::village, {
            {"COVE.VGA", Scene::cove_sunset,
             "Fishers' Cove\n"
             "\n"
             "The fishing boats come home at sunset to this small cove on the south\n"
             "coast. Buy the catch straight from the boats, or eat it grilled at the\n"
             "\u00ABTrois Ancres\u00BB inn on the slipway."}}},
        {178, 114, 7, 7, Landmark::tower, {
            {"STARS.VGA", Scene::observatory,
             "Star Hill Observatory\n"
             "\n"
             "Far from any city light, Star Hill has some of the darkest skies in the\n"
             "country. The 60 cm telescope is open to visitors on clear nights.\n"
             "Tours every Friday at 22:00; temperatures fall to 5\u00B0C even in summer."}}},
        {58, 172, 8, 9, Landmark::village, {
            {"VINES.VGA", Scene::vineyard,
             "Vineyard terraces\n"
             "\n"
             "Vines have grown on these sunny southern slopes for three centuries.\n"
             "The Domaine de la C\u00F4te offers tastings every afternoon except Monday."}}},
        {17, 188, 7, 6, Landmark::rocks, {
            {"SEALS.VGA", Scene::lagoon,
             "Seal Rocks lagoon\n"
             "\n"
             "A sandbar closes this shallow lagoon, where grey seals rest on the\n"
             "rocks at low tide. Watch them from the dunes: keep 50 metres away."}}},
    };
    return list;
}
// clang-format on

// The map's coordinates on the browser screen, where the catalogue's rectangles are.
constexpr int MAP_SCREEN_X = 1;
// Added to map pixels for the catalogue only; the marks handed to paint_map stay in the map's own
// coordinates.
constexpr int MAP_SCREEN_Y = 30;

// Builds the catalogue: a first line with a number, then two lines for each picture, its rectangle
// and its file name, each ended by CR LF. The entries are gathered first because the number in
// front depends on how many there are.
std::string catalogue_text() {
    int entries = 0;
    std::string lines;
    for (const Place& p : places()) {
        // For the first place, centred on 148, 152 with half sizes 9 and 7, left is 1 + 148 - 9 =
        // 140 and right 158, top is 30 + 152 - 7 = 175 and bottom 189. Its line reads
        // 175,140,189,158.
        const int left = MAP_SCREEN_X + p.x - p.half_width;
        const int right = MAP_SCREEN_X + p.x + p.half_width;
        const int top = MAP_SCREEN_Y + p.y - p.half_height;
        const int bottom = MAP_SCREEN_Y + p.y + p.half_height;
        for (const Picture& picture : p.pictures) {
            // Rows before columns: top, left, bottom, right.
            lines += std::to_string(top) + "," + std::to_string(left) + "," +
                     std::to_string(bottom) + "," + std::to_string(right) + "\r\n";
            lines += std::string(picture.name) + "\r\n";
            ++entries;
        }
    }
    // The first line holds the index of the last entry, counted from 0, not the number of entries:
    // the fifteen pictures in the table give 14. The table must therefore hold at least one
    // picture.
    return std::to_string(entries - 1) + "\r\n" + lines;
}

// Keeps the name up to and including the dot: PORT1.VGA becomes PORT1.txt. A name of fewer than
// three characters would make the subtraction wrap around.
std::string text_name(const char* picture) {
    const std::string name = picture;
    return name.substr(0, name.size() - 3) + "txt";
}

// A strip of browser colours with lines of text in the font.
std::vector<std::uint8_t> strip(RawKind kind, std::uint8_t background,
                                const std::vector<std::pair<int, std::string>>& texts,
                                std::uint8_t colour, std::uint8_t shadow) {
    // A row takes f.width bytes in the buffer, of which only the first f.shown_width are visible.
    // The background fills just the visible part; the remaining bytes stay 0.
    const RawFormat& f = raw_format(kind);
    std::vector<std::uint8_t> pixels(f.bytes(), 0);
    for (int y = 0; y < f.shown_height; ++y) {
        std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(y) * f.width, f.shown_width,
                    background);
    }
    // plot(c) makes the pixel function that draw_text calls. It takes c by value, since that
    // parameter is gone once plot returns, and the buffer by reference. The bounds check cuts off
    // text that is too long; without it, letters would spill into a row's hidden bytes, the next
    // row or past the buffer.
    auto plot = [&](std::uint8_t c) {
        return [&pixels, &f, c](int x, int y) {
            if (x >= 0 && y >= 0 && x < f.shown_width && y < f.shown_height) {
                pixels[static_cast<std::size_t>(y) * f.width + x] = c;
            }
        };
    };
    // Centres the line of text vertically; each text brings its own x.
    const int y = (f.shown_height - GLYPH_HEIGHT) / 2;
    for (const auto& [x, text] : texts) {
        // The shadow goes first, one pixel down and to the right, so that the letters cover it
        // where the two overlap.
        draw_text(text, x + 1, y + 1, 1, plot(shadow));
        draw_text(text, x, y, 1, plot(colour));
    }
    return pixels;
}

// Paints the splash scene and letters it in true colour, before any conversion, so that the text
// goes through the same dithering as the landscape.
RgbImage splash_picture() {
    RgbImage image = paint_scene(Scene::splash);
    // As in strip, returns a pixel function for one colour that ignores positions outside the
    // image. It writes the three channels straight into the picture's bytes.
    auto plot = [&image](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        return [&image, r, g, b](int x, int y) {
            if (x >= 0 && y >= 0 && x < image.width && y < image.height) {
                std::uint8_t* p = image.at(x, y);
                p[0] = r;
                p[1] = g;
                p[2] = b;
            }
        };
    };
    const std::string title = "MERROW ISLE";
    const int x = (image.width - text_width(title, 5)) / 2;
    // At scale 5 a dot of the font is five pixels wide, so an offset of 5 sets the shadow one dot
    // to the right and one down. It has to be drawn before the title.
    draw_text(title, x + 5, 45, 5, plot(30, 20, 40));
    draw_text(title, x, 40, 5, plot(250, 240, 220));
    // The space after each \x07 is needed: a hex escape takes in as many hex digits as follow, and
    // the B of Bienvenue would count as one.
    const std::string welcome = "Welcome \x07 Bienvenue \x07 Willkommen";
    draw_text(welcome, (image.width - text_width(welcome, 2)) / 2, 140, 2, plot(250, 230, 200));
    return image;
}

// Writes one file below directory and then adds its bare name to written. If the write throws, the
// name is not recorded.
void write_raw(const std::string& directory, const std::string& name,
               const std::vector<std::uint8_t>& bytes, std::vector<std::string>& written) {
    write_file_atomically((std::filesystem::path(directory) / name).string(), bytes);
    written.push_back(name);
}

} // namespace

// Returns the names of the files, relative to directory, in the order they were written: four
// fixed ones, a picture and a text for each of the fifteen entries, and the catalogue, 35 in
// total. Existing directories are accepted. An exception partway leaves the files written so far
// in place.
std::vector<std::string> write_demo_kiosk(const std::string& directory) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    // The error code is tested rather than the return value, because create_directories also
    // returns false when the directory already exists, which is fine here.
    if (error) {
        throw ToolError(directory + ": cannot make the directory: " + error.message());
    }
    std::vector<std::string> written;
    // Pictures go through the converter like any operator's, dithered; their colours
    // keep their hue where the cube cannot reach them (sunsets, lamps).
    const ConvertOptions picture{RawKind::picture, Dither::diffusion, Fit::letterbox,
                                 Overflow::keep_hue};
    // The splash is converted with the same options as the places' pictures, so its colours are
    // treated alike.
    write_raw(directory, "first.vga", convert_picture(splash_picture(), picture).bytes, written);
    write_raw(directory, "text1.vga", strip(RawKind::title, 0, {{16, "MERROW ISLE"}}, 15, 8),
              written);
    write_raw(directory, "text2.vga",
              strip(RawKind::bottom, 0,
                    {{12, "Merrow Isle Visitor Centre"},
                     {278, "Pick a place on the map, then Show Image"}},
                    6, 8),
              written);
    // The marks come from the same table as the catalogue's rectangles, so moving a place there
    // moves its landmark and its rectangle together.
    std::vector<MapMark> marks;
    for (const Place& p : places()) {
        marks.push_back({p.x, p.y, p.landmark});
    }
    write_raw(directory, MAP_NAME, paint_map(marks), written);
    for (const Place& p : places()) {
        // Each picture is painted, converted and written before the next begins, so only one
        // full-colour image is held at a time. Its text page follows at once under the matching
        // name.
        for (const Picture& pic : p.pictures) {
            write_raw(directory, pic.name, convert_picture(paint_scene(pic.scene), picture).bytes,
                      written);
            // The table's text is UTF-8; what goes to disk is the code page 437 form, so
            // characters used in the table should exist in that code page, as the accents and box
            // lines do.
            const TextConversion text = utf8_to_cp437(pic.text);
            write_file_atomically((std::filesystem::path(directory) / text_name(pic.name)).string(),
                                  text.cp437);
            written.push_back(text_name(pic.name));
        }
    }
    // Last on purpose of order: should an earlier step throw, no new catalogue is left pointing at
    // pictures that were not written.
    write_file_atomically((std::filesystem::path(directory) / CATALOGUE_NAME).string(),
                          catalogue_text());
    written.push_back(CATALOGUE_NAME);
    return written;
}

} // namespace tool::demo

namespace tool {

// The demo command: takes exactly one plain argument, the directory, and declares no options.
// Failures leave as exceptions; returning 0 means that the whole kiosk was written.
int run_demo(const Args& args) {
    const Arguments a(args, {}, {});
    if (a.plain().size() != 1) {
        throw ToolError("demo needs the directory to write the kiosk into");
    }
    const std::string& directory = a.plain()[0];
    const std::vector<std::string> written = demo::write_demo_kiosk(directory);
    // The printed command names the map and the catalogue without a path, which is why the message
    // says to run it in that directory.
    std::printf("%s: a demo kiosk of %zu files; run it there with\n  vgakiosk %s %s 1\n",
                directory.c_str(), written.size(), demo::MAP_NAME, demo::CATALOGUE_NAME);
    return 0;
}

} // namespace tool
