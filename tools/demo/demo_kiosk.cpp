/*
 * Writes an invented island as an operator's source folder and builds a kiosk from it. The table
 * in places() is the one source for the photographs, the texts, the outlines in the manifest and
 * the marks on the map, so these agree with each other. write_demo_source walks the table once,
 * writing pictures and texts as it goes, then paints the map from the marks it gathered and writes
 * the manifest last. write_demo_kiosk runs that step first and then hands the folder to
 * build_kiosk.
 */
#include "demo/demo_kiosk.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "authoring/manifest.h"
#include "content/raw_files.h"
#include "demo/demo_map.h"
#include "demo/demo_scenes.h"
#include "image/bitmap_text.h"
#include "image/image_io.h"
#include "support/atomic_file.h"
#include "support/tool_error.h"

namespace tool::demo {

namespace fs = std::filesystem;

namespace {

// One picture of a place. The name has to be unique across the whole table, not just within its
// place: photo, text and kiosk file are all named after it, so a second PORT1.VGA would overwrite
// the first one's photo and text.
struct Picture {
    const char* name; // the picture file; its text file is the same name with "txt"
    Scene scene;
    const char* text; // UTF-8, converted to code page 437 when written
};

// A place with its outline given as a centre and half sizes. Port Merrow at 148, 152 with 9 and 7
// gets the corners 139, 145 and 157, 159. The landmark is painted around the same centre, so
// moving a place moves its outline and its mark together.
struct Place {
    const char* name;
    int x, y; // the centre on the map, in map pixels
    int half_width, half_height;
    Landmark landmark;
    std::vector<Picture> pictures;
};

// Bounds are all different from place to place, so that every place can be chosen
// on the map whichever is current.
// clang-format off
const std::vector<Place>& places() {
    static const std::vector<Place> list = {
        {"Port Merrow", 148, 152, 9, 7, Landmark::town, {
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
        {"Lighthouse Point", 203, 96, 7, 8, Landmark::lighthouse, {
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
        {"Mount Cendre", 141, 62, 8, 6, Landmark::peak, {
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
        {"Saltmarsh Bay", 27, 138, 8, 7, Landmark::beach, {
            {"BAY.VGA", Scene::bay,
             "Saltmarsh Bay\n"
             "\n"
             "Two kilometres of fine sand on the sheltered west coast, and the\n"
             "warmest water on the island. Lifeguards from June to September.\n"
             "Parasols and deck chairs for hire at the beach hut, \u00BD day or all day."}}},
        {"Old Mill village", 96, 178, 7, 6, Landmark::village, {
            {"MILL.VGA", Scene::mill_village,
             "Old Mill village\n"
             "\n"
             "Farms and fields around the last working windmill of the island.\n"
             "The mill grinds on Saturdays; its flour is sold at the bakery next door.\n"
             "Harvest festival on the last Sunday of August."}}},
        {"Pinewood", 55, 103, 9, 8, Landmark::tree, {
            {"PINES.VGA", Scene::forest,
             "Pinewood\n"
             "\n"
             "Tall pines cover the western slopes of the mountains. Three marked\n"
             "walks of 2, 5 and 9 km start at the forester's lodge.\n"
             "Please keep to the paths: the red squirrels nest here in spring."}}},
        {"Heron Lake", 101, 100, 8, 6, Landmark::lake, {
            {"LAKE.VGA", Scene::lake,
             "Heron Lake\n"
             "\n"
             "A crater lake, 40 metres deep and very cold. On still days the peaks\n"
             "stand upside down in its water. Grey herons fish along the shore.\n"
             "Rowing boats for hire from May to October."}}},
        {"Cliffs of Ardun", 88, 29, 10, 6, Landmark::rocks, {
            {"CLIFFS.VGA", Scene::cliffs,
             "Cliffs of Ardun\n"
             "\n"
             "The north coast ends in sheer cliffs of pale sandstone, up to 120 m\n"
             "high. Thousands of sea birds nest on their ledges.\n"
             "The cliff-top path is closed in strong wind."}}},
        {"Fishers' Cove", 122, 204, 9, 6, Landmark::village, {
            {"COVE.VGA", Scene::cove_sunset,
             "Fishers' Cove\n"
             "\n"
             "The fishing boats come home at sunset to this small cove on the south\n"
             "coast. Buy the catch straight from the boats, or eat it grilled at the\n"
             "\u00ABTrois Ancres\u00BB inn on the slipway."}}},
        {"Star Hill Observatory", 178, 114, 7, 7, Landmark::tower, {
            {"STARS.VGA", Scene::observatory,
             "Star Hill Observatory\n"
             "\n"
             "Far from any city light, Star Hill has some of the darkest skies in the\n"
             "country. The 60 cm telescope is open to visitors on clear nights.\n"
             "Tours every Friday at 22:00; temperatures fall to 5\u00B0C even in summer."}}},
        {"Vineyard terraces", 58, 172, 8, 9, Landmark::village, {
            {"VINES.VGA", Scene::vineyard,
             "Vineyard terraces\n"
             "\n"
             "Vines have grown on these sunny southern slopes for three centuries.\n"
             "The Domaine de la C\u00F4te offers tastings every afternoon except Monday."}}},
        {"Seal Rocks lagoon", 17, 188, 7, 6, Landmark::rocks, {
            {"SEALS.VGA", Scene::lagoon,
             "Seal Rocks lagoon\n"
             "\n"
             "A sandbar closes this shallow lagoon, where grey seals rest on the\n"
             "rocks at low tide. Watch them from the dunes: keep 50 metres away."}}},
    };
    return list;
}
// clang-format on

RgbImage splash_picture() {
    // The scene goes down first, and the lettering is painted over its pixels.
    RgbImage image = paint_scene(Scene::splash);
    // Makes a pixel painter for one colour, in the form draw_text calls. The colour is captured by
    // value because the outer call has ended by the time the painter runs; the image is captured
    // by reference, so a painter must not outlive it.
    auto plot = [&image](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        return [&image, r, g, b](int x, int y) {
            // Pixels off the picture are dropped, so lettering that is too wide is cut instead of
            // writing outside the buffer.
            if (x >= 0 && y >= 0 && x < image.width && y < image.height) {
                std::uint8_t* p = image.at(x, y);
                p[0] = r;
                p[1] = g;
                p[2] = b;
            }
        };
    };
    const std::string title = "MERROW ISLE";
    // Half of the width left over centres the title. The scale given to text_width has to be the
    // one given to draw_text, or the title sits off centre.
    const int x = (image.width - text_width(title, 5)) / 2;
    // The dark copy, 5 pixels to the right and down, is the title's shadow. It has to come before
    // the light copy, which covers it where they overlap.
    draw_text(title, x + 5, 45, 5, plot(30, 20, 40));
    draw_text(title, x, 40, 5, plot(250, 240, 220));
    // The space after \x07 is needed: \x takes as many hex digits as follow, so a "B" directly
    // behind it would become part of the character's number.
    const std::string welcome = "Welcome \x07 Bienvenue \x07 Willkommen";
    draw_text(welcome, (image.width - text_width(welcome, 2)) / 2, 140, 2, plot(250, 230, 200));
    return image;
}

// The file of the source folder that a picture's photograph or text is kept in.
std::string source_file(const char* folder, const char* picture, const char* extension) {
    // PORT1.VGA with "photos" and ".png" becomes "photos/port1.png". The path is relative to the
    // source folder, and the same string serves for writing the file and for naming it in the
    // manifest. A name without a dot is kept whole.
    std::string name = picture;
    name = name.substr(0, name.find('.'));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::string(folder) + "/" + name + extension;
}

// Placed in front of the output of write_manifest. The lines start with '#', a comment in TOML,
// and the blank line at the end sets them off from the first key.
const char* const MANIFEST_HEADER =
    R"(# The demo kiosk's source: build it with
#   vgakiosk-tool build SOURCE_DIR OUT_DIR
# The map is any image; each place's outline is x1, y1, x2, y2 in its pixels, as an
# image editor shows them. Each picture is a photograph and a UTF-8 text, in a file
# or written here; without 'file' a picture gets a DOS name made from its place.

)";

} // namespace

// Returns directory as it was given. The folders are made first because the files go into them. An
// error throws part way and leaves the files written so far; since the manifest comes last, a
// folder without an earlier manifest does not get one that names missing files.
std::string write_demo_source(const std::string& directory) {
    const fs::path root(directory);
    std::error_code error;
    fs::create_directories(root / "photos", error);
    fs::create_directories(root / "texts", error);
    if (error) {
        throw ToolError(directory + ": cannot make the directory: " + error.message());
    }
    Manifest m;
    m.title = "Merrow Isle";
    m.title_strip.text = {"MERROW ISLE"};
    m.bottom_strip.text = {"Merrow Isle Visitor Centre",
                           "Pick a place on the map, then Show Image"};
    // The manifest holds names relative to the source folder, while the files are written under
    // root. The two have to be kept the same by hand here, as for "splash.png".
    m.splash.image = "splash.png";
    write_png((root / "splash.png").string(), splash_picture());
    m.map_image = "map.png";
    m.map_file = MAP_NAME;
    m.catalogue_file = CATALOGUE_NAME;
    // Their colours keep their hue where the cube cannot reach them (sunsets, lamps).
    m.bright_colours = Overflow::keep_hue;

    // Gathered during the loop, because paint_map wants the marks of all places at once.
    std::vector<MapMark> marks;
    for (const Place& p : places()) {
        marks.push_back({p.x, p.y, p.landmark});
        PlaceSource place;
        place.name = p.name;
        // The outline reaches equally far to both sides of the centre, and y grows downwards, so
        // x1, y1 is the top left corner.
        place.x1 = p.x - p.half_width;
        place.y1 = p.y - p.half_height;
        place.x2 = p.x + p.half_width;
        place.y2 = p.y + p.half_height;
        for (const Picture& pic : p.pictures) {
            PictureSource source;
            source.photo = source_file("photos", pic.name, ".png");
            source.text_file = source_file("texts", pic.name, ".txt");
            // The kiosk file keeps its name in capitals; the lower case names belong to the source
            // folder.
            source.file = pic.name;
            write_png((root / source.photo).string(), paint_scene(pic.scene));
            // The table's texts end without a newline, so one is added to finish the last line.
            // They stay UTF-8 in the source folder.
            write_file_atomically((root / *source.text_file).string(),
                                  std::string(pic.text) + "\n");
            place.pictures.push_back(source);
        }
        m.places.push_back(place);
    }
    const std::vector<std::uint8_t> map = paint_map(marks);
    const RawFormat& f = raw_format(RawKind::map);
    // Takes the shown part out of the full map: the first shown_width bytes of each of the first
    // shown_height rows. The step of f.width is right only while it equals MAP_SIZE, the row
    // length paint_map uses. With 256 wide rows, row 2 starts at byte 512.
    std::vector<std::uint8_t> shown;
    for (int y = 0; y < f.shown_height; ++y) {
        shown.insert(shown.end(), map.begin() + y * f.width,
                     map.begin() + y * f.width + f.shown_width);
    }
    // The map is saved in true colours, as an operator's own image would be, and goes through the
    // build like one.
    write_png((root / m.map_image).string(),
              raw_to_rgb(shown, f.shown_width, f.shown_height, palette_of(f)));
    // Written after the loop has filled m.places and the files it names exist.
    write_file_atomically((root / MANIFEST_NAME).string(), MANIFEST_HEADER + write_manifest(m));
    return directory;
}

// Source and kiosk lie side by side under directory. The source has to be complete before
// build_kiosk reads it, and an error in either step is thrown on, so a returned DemoBuild has been
// through both.
DemoBuild write_demo_kiosk(const std::string& directory, const std::string& preview_kiosk) {
    const fs::path root(directory);
    DemoBuild demo{(root / "source").string(), (root / "kiosk").string(), {}};
    write_demo_source(demo.source);
    demo.build = build_kiosk({demo.source, demo.kiosk, nullptr, preview_kiosk});
    return demo;
}

} // namespace tool::demo
