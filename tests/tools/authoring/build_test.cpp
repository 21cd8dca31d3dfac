/*
 * Runs the kiosk builder on small source folders and on a copy of the demo, then checks both the
 * messages it returns and the files it leaves in the output folder. Source writes the images, a
 * text and kiosk.toml. Its build() can be called again after a test has changed those files, so
 * one test can follow a failed build, a mended one and a rebuild. The last tests leave the builder
 * aside and call the manifest reader and writer, the text wrapping and the map scaling directly,
 * with inputs chosen at their limits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "authoring/build.h"
#include "authoring/build_cache.h"
#include "authoring/manifest.h"
#include "authoring/map_geometry.h"
#include "authoring/panel_text.h"
#include "image/image_io.h"
#include "support/atomic_file.h"
#include "support/tool_error.h"
#include "tools/support/demo_copy.h"
#include "tools/support/temp_dir.h"

namespace {

using namespace tool;
using tool_tests::TempDir;
namespace fs = std::filesystem;

void write_flat_png(const std::string& path, int w, int h, std::uint8_t r, std::uint8_t g,
                    std::uint8_t b) {
    RgbImage image(w, h);
    // Pixels lie row after row with three bytes each, so pixel i starts at byte 3 * i and one loop
    // covers the picture without x and y.
    for (int i = 0; i < w * h; ++i) {
        image.rgb[3 * i] = r;
        image.rgb[3 * i + 1] = g;
        image.rgb[3 * i + 2] = b;
    }
    // An existing folder is no error here, so the second photograph can go into the photos folder
    // that the first one brought about.
    fs::create_directories(fs::path(path).parent_path());
    write_png(path, image);
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) {
        text += l + "\n";
    }
    return text;
}

// The line of the manifest on which text stands.
int line_of(const std::string& manifest, const std::string& text) {
    // Line numbers start at 1, so the line is one more than the newlines before the match. The
    // first match counts: a text that stands twice gives the line of its upper place, and an
    // absent one gives -1.
    const std::size_t at = manifest.find(text);
    return at == std::string::npos
               ? -1
               : 1 + static_cast<int>(std::count(manifest.begin(), manifest.begin() + at, '\n'));
}

// A small source folder: a map of 460x460 (shown at half size) in browser colour 2,
// three places.
struct Source {
    TempDir dir;
    // The text as first written to kiosk.toml. Tests look up line numbers in it and edit copies of
    // it, so it stays as it was when they write a changed manifest to disk.
    std::string manifest;

    explicit Source(const std::string& places) {
        write_flat_png(dir.file("map.png"), 460, 460, 0, 170, 0);
        write_flat_png(dir.file("photos/a.png"), 64, 40, 200, 100, 50);
        write_flat_png(dir.file("photos/b.png"), 64, 40, 20, 100, 250);
        fs::create_directories(dir.file("texts"));
        dir.write("texts/a.txt", "Harbour\nBoats and \xE2\x94\x80 gulls.\n");
        manifest = "title = \"Test Isle\"\nmap = \"map.png\"\n" + places;
        dir.write("kiosk.toml", manifest);
    }
    // Lies inside the source folder and is not created here, so a test can tell from its absence
    // that a build wrote nothing.
    std::string out() const { return dir.file("out"); }
    BuildResult build() const { return build_kiosk({dir.path(), out(), nullptr}); }
};

const char* const GOOD_PLACES = R"(
[[place]]
name = "Harbour"
outline = [20, 20, 100, 80]
[[place.picture]]
photo = "photos/a.png"
text_file = "texts/a.txt"

[[place]]
name = "Beach"
outline = [200, 200, 300, 260]
[[place.picture]]
photo = "photos/b.png"
text = "Sand."
[[place.picture]]
photo = "photos/a.png"
text = "More sand."
file = "beach2.vga"
)";

TEST(Build, MakesAKioskThatPassesCheckWithItsOutlinesScaledToTheMap) {
    const Source source(GOOD_PLACES);
    const BuildResult result = source.build();
    EXPECT_EQ(0, result.errors) << joined(result.messages);
    EXPECT_EQ(0, result.warnings) << joined(result.messages);
    // Entries count pictures, not places: Harbour has one and Beach two. The catalogue therefore
    // repeats Beach's bounds for its second picture, and its first line holds 2, the index of the
    // last entry, not 3.
    EXPECT_EQ(3, result.entries);
    // Half size: source pixel x lands on screen 1 + x / 2, y on 30 + y / 2.
    EXPECT_EQ("2\r\n40,11,70,51\r\nHARBOU01.VGA\r\n130,101,160,151\r\nBEACH01.VGA\r\n"
              "130,101,160,151\r\nbeach2.vga\r\n",
              read_whole_file(source.out() + "/catalogue.txt"));
    // The text file's newlines become CR LF, and the three UTF-8 bytes of the box-drawing line
    // become the single code page 437 byte C4h.
    EXPECT_EQ("Harbour\r\nBoats and \xC4 gulls.\r\n",
              read_whole_file(source.out() + "/HARBOU01.txt"));
    // A picture with its own file name hands that name on to its text in the case written, while
    // made-up names such as HARBOU01 are in capitals.
    EXPECT_EQ("More sand.\r\n", read_whole_file(source.out() + "/beach2.txt"));
    for (const char* name : {"first.vga", "text1.vga", "text2.vga", "map.vga", "HARBOU01.VGA"}) {
        EXPECT_TRUE(fs::exists(source.out() + "/" + name)) << name;
    }
}

TEST(Build, MistakesAreNamedByPlaceAndManifestLine) {
    std::string long_text;
    for (int i = 1; i <= 14; ++i) {
        // Backslash and n go into the manifest as two characters, and the TOML reader turns them
        // into a newline. The text thus stays on one manifest line, as its quoted string requires.
        long_text += "Line " + std::to_string(i) + "\\n";
    }
    const std::string places = R"(
[[place]]
name = "Harbour"
outline = [20, 20, 100, 80]
[[place.picture]]
photo = "photos/missing.png"
text = "Boats."

[[place]]
name = "Beach"
outline = [200, 200, 300, 260]
[[place.picture]]
photo = "photos/b.png"
text = ")" + long_text + R"("

[[place]]
name = "Reef"
outline = [400, 300, 470, 350]
[[place.picture]]
photo = "photos/b.png"
text = "Fish."

[[place]]
name = "Dunes"
outline = [200, 100, 260, 180]
[[place.picture]]
photo = "photos/a.png"
text = "Sand."
)";
    Source source(places);
    BuildResult result = source.build();
    const std::string all = joined(result.messages);
    EXPECT_EQ(2, exit_status(result)) << all;
    EXPECT_FALSE(fs::exists(source.out())) << "nothing is written when the build fails";
    // A finding about a picture points at its [[place.picture]] header, which stands directly
    // above the photo line, hence the 1 taken off.
    const int photo_line = line_of(source.manifest, "photo = \"photos/missing.png\"") - 1;
    EXPECT_NE(std::string::npos,
              all.find(":" + std::to_string(photo_line) +
                       ": place 'Harbour', picture 1 (HARBOU01.VGA): error: the photograph "
                       "'photos/missing.png' is missing"))
        << all;

    // With the photograph supplied, the build still fails: Reef's outline ends at x 470 on a map
    // 460 wide. Beach's long text and Dunes' shared left are looked for in the same messages.
    write_flat_png(source.dir.file("photos/missing.png"), 10, 10, 1, 2, 3);
    result = source.build();
    const std::string warnings = joined(result.messages);
    EXPECT_EQ(2, exit_status(result)) << "an outline off the map is an error\n" << warnings;
    struct Expected {
        std::string place;
        int line;
        std::string words;
    };
    // Beach and Dunes both start at source x 200, which is screen x 1 + 200 / 2 = 101. The finding
    // is expected at the outline of Dunes, the later of the two.
    const int dunes = line_of(source.manifest, "outline = [200, 100");
    for (const Expected& e : {
             Expected{"Beach", line_of(source.manifest, "photo = \"photos/b.png\"") - 1,
                      "the text has 14 lines once wrapped at 74 columns and the panel shows 11: "
                      "the lines from 'Line 12' on are left out"},
             Expected{"Reef", line_of(source.manifest, "outline = [400"),
                      "reaches outside the map image, 460x460 pixels"},
             Expected{"Dunes", dunes, "shares its left (screen x 101) with place 'Beach'"},
         }) {
        // The text sought stops right after the quoted name, so it matches findings about a place
        // as well as those that go on with a picture number.
        EXPECT_NE(std::string::npos, warnings.find("kiosk.toml:" + std::to_string(e.line) +
                                                   ": place '" + e.place + "'"))
            << e.place << "\n"
            << warnings;
        EXPECT_NE(std::string::npos, warnings.find(e.words)) << e.words << "\n" << warnings;
    }
    // Check's own wording of the shared bound, by catalogue line, is not repeated.
    EXPECT_EQ(std::string::npos, warnings.find("of entry")) << warnings;
}

// A strip's text is quoted as the author wrote it, not in the kiosk's code page.
TEST(Build, AStripTooLongIsQuotedInUtf8) {
    // The compiler turns the escape into UTF-8, where the accented letter takes two bytes. The
    // expected 23 therefore counts characters; the bytes would be 24.
    Source source(std::string("title_strip = { text = \"MUS\u00C9E DES ALPES DU NORD\" }\n") +
                  GOOD_PLACES);
    const std::string all = joined(source.build().messages);
    EXPECT_NE(std::string::npos,
              all.find("the text 'MUS\u00C9E DES ALPES DU NORD' is 23 characters; 14 fit there"))
        << all;
}

// The move that the report proposes mends the shared bound, and makes no other.
TEST(Build, TheProposedMoveMendsASharedBound) {
    Source source(R"(
[[place]]
name = "Beach"
outline = [200, 200, 300, 260]
[[place.picture]]
photo = "photos/b.png"
text = "Sand."

[[place]]
name = "Dunes"
outline = [200, 100, 260, 180]
[[place.picture]]
photo = "photos/a.png"
text = "Sand."
)");
    const BuildResult shared = source.build();
    // One message exactly: the shared bound is the only finding, and the test reads the proposal
    // from it by index. The match results point into this string, so the result is kept in a
    // variable while they are used.
    ASSERT_EQ(1u, shared.messages.size()) << joined(shared.messages);
    const std::regex move("set x1 of place 'Dunes' from 200 to (-?[0-9]+)");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(shared.messages[0], m, move)) << shared.messages[0];
    std::string mended = source.manifest;
    // The 19 characters replaced are "outline = [200, 100", which only Dunes has, as Beach's
    // outline goes on with 200. Only x1 changes; the y1 of 100 is put back.
    mended.replace(mended.find("outline = [200, 100"), 19, "outline = [" + m[1].str() + ", 100");
    source.dir.write("kiosk.toml", mended);
    const BuildResult after = source.build();
    EXPECT_EQ(0, exit_status(after)) << joined(after.messages);
}

TEST(Build, GivesEveryPictureAUniqueDosName) {
    const Source source(R"(
[[place]]
name = "Caf\u00E9 du Port"
outline = [20, 20, 100, 80]
[[place.picture]]
photo = "photos/a.png"
text = "1"
[[place.picture]]
photo = "photos/a.png"
text = "2"
file = "CAFDUP02.VGA"
[[place.picture]]
photo = "photos/a.png"
text = "3"

[[place]]
name = "!!!"
outline = [120, 120, 180, 180]
[[place.picture]]
photo = "photos/b.png"
text = "4"
)");
    const BuildResult result = source.build();
    ASSERT_EQ(0, result.errors) << joined(result.messages);
    // A made-up name takes up to six letters of the place name in capitals, without accents or
    // blanks, and a number: CAFEDU01. The picture that brings its own name uses up no number, so
    // the third one is CAFEDU02. A name with no usable letters falls back to PLACE.
    EXPECT_EQ("3\r\n40,11,70,51\r\nCAFEDU01.VGA\r\n40,11,70,51\r\nCAFDUP02.VGA\r\n"
              "40,11,70,51\r\nCAFEDU02.VGA\r\n90,61,120,91\r\nPLACE01.VGA\r\n",
              read_whole_file(source.out() + "/catalogue.txt"));
}

TEST(Build, RefusesNamesThatDosCannotTellApart) {
    const Source source(R"(
[[place]]
name = "A"
outline = [20, 20, 100, 80]
[[place.picture]]
photo = "photos/a.png"
text = "1"
file = "Pic01.vga"
[[place.picture]]
photo = "photos/a.png"
text = "2"
file = "PIC01.VGA"
)");
    const BuildResult result = source.build();
    // The two names differ only in case, which DOS ignores, so the second picture would land on
    // the first one's file.
    EXPECT_EQ(2, exit_status(result));
    EXPECT_NE(std::string::npos, joined(result.messages).find("'PIC01.VGA' is already the picture"))
        << joined(result.messages);
}

TEST(Build, ReplacesItsOutputWholeOrNotAtAllAndNeverAnotherDirectory) {
    Source source(GOOD_PLACES);
    ASSERT_EQ(0, source.build().errors);
    const std::string catalogue = read_whole_file(source.out() + "/catalogue.txt");
    std::string broken = source.manifest;
    // The new name is as long as the old and belongs to no file, so this build must fail after an
    // earlier one has succeeded.
    broken.replace(broken.find("photos/b.png"), 12, "photos/c.png");
    source.dir.write("kiosk.toml", broken);
    EXPECT_EQ(2, exit_status(source.build()));
    EXPECT_EQ(catalogue, read_whole_file(source.out() + "/catalogue.txt"));
    EXPECT_TRUE(fs::exists(source.out() + "/BEACH01.VGA"));
    // The output folder lies directly in the source folder, so a half-made folder left beside it
    // would show up in this listing.
    for (const auto& entry : fs::directory_iterator(source.dir.path())) {
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find("building"))
            << "left behind: " << entry.path();
    }

    fs::create_directories(source.dir.file("other"));
    source.dir.write("other/notes.txt", "mine");
    // An existing folder with somebody's own file in it is refused as output, and so is the source
    // folder itself below. Both throw instead of returning a result with errors.
    EXPECT_THROW(build_kiosk({source.dir.path(), source.dir.file("other"), nullptr}), ToolError);
    EXPECT_EQ("mine", read_whole_file(source.dir.file("other/notes.txt")));
    EXPECT_THROW(build_kiosk({source.dir.path(), source.dir.path(), nullptr}), ToolError);
}

TEST(Build, RebuildAfterOneEditedTextMakesOnlyThatText) {
    const TempDir dir;
    const tool_tests::DemoCopy demo = tool_tests::copy_demo(dir);
    // Read before the rebuild, so that the comparison below shows the picture kept its bytes while
    // only the text was made again.
    const std::string before = read_whole_file(demo.kiosk + "/PINES.VGA");
    write_file_atomically(demo.source + "/texts/bay.txt", "Saltmarsh Bay\n\nClosed today.\n");
    const BuildResult again = build_kiosk({demo.source, demo.kiosk, nullptr});
    EXPECT_EQ(std::vector<std::string>{"BAY.txt"}, again.converted);
    EXPECT_EQ("Saltmarsh Bay\r\n\r\nClosed today.\r\n", read_whole_file(demo.kiosk + "/BAY.txt"));
    EXPECT_EQ(before, read_whole_file(demo.kiosk + "/PINES.VGA"));
    // A third build with nothing edited converts nothing, which shows that the second one also
    // recorded the changed text as done.
    EXPECT_TRUE(build_kiosk({demo.source, demo.kiosk, nullptr}).converted.empty());
}

TEST(Manifest, ErrorsNameTheLineAndColumn) {
    struct Case {
        std::string toml;
        std::string expected;
    };
    const std::string head = "title = \"T\"\nmap = \"m.png\"\n";
    for (const Case& c : {
             Case{head + "[[place]\nname = \"A\"\n", "kiosk.toml:3:"},
             Case{head + "[[place]]\nname = \"A\"\noutline = [1, 2, 3]\n",
                  "kiosk.toml:5:11: place 'A' needs 'outline = [x1, y1, x2, y2]'"},
             Case{head + "colour = 3\n", "kiosk.toml:3:1: unknown key 'colour' in the manifest"},
             Case{head + "[[place]]\nname = \"A\"\noutline = [1, 2, 3, 4]\n[[place.picture]]\n"
                         "photo = \"p.png\"\n",
                  "kiosk.toml:6:1: a picture needs either 'text' or 'text_file'"},
             Case{"map = \"m.png\"\n", "kiosk.toml:1:1: the manifest needs 'title'"},
         }) {
        try {
            parse_manifest(c.toml, "kiosk.toml");
            ADD_FAILURE() << "no error for\n" << c.toml;
        } catch (const ToolError& e) {
            // Found at offset 0 means that the message begins with the file and position. A
            // missing title has no line of its own and is reported at 1:1.
            EXPECT_EQ(0u, std::string(e.what()).find(c.expected)) << e.what();
        }
    }
}

TEST(Manifest, WrittenManifestsReadBackTheSame) {
    Manifest m;
    m.title = "Quotes \" and \\ and \u00E9";
    m.title_strip.image = "t.png";
    m.bottom_strip.text = {"left", "right"};
    m.map_image = "map.png";
    m.bright_colours = Overflow::keep_hue;
    PlaceSource p{"P", -3, 4, 500, 6, 0, 0, {}};
    // The first picture carries its text inline and names its file; the next one refers to a text
    // file and leaves the name out. Between them each optional field is written once with a value
    // and once without.
    p.pictures.push_back({"a.png", std::nullopt, std::string("line 1\nline 2\ttab"), "A.VGA", 0});
    p.pictures.push_back({"b.png", std::string("b.txt"), std::nullopt, std::nullopt, 0});
    m.places.push_back(p);
    const Manifest back = parse_manifest(write_manifest(m), "x");
    EXPECT_EQ(m.title, back.title);
    EXPECT_EQ(m.title_strip.image, back.title_strip.image);
    EXPECT_EQ(m.bottom_strip.text, back.bottom_strip.text);
    EXPECT_EQ(Overflow::keep_hue, back.bright_colours);
    // Stops the test here if the place was lost, since the lines below index into the list.
    ASSERT_EQ(1u, back.places.size());
    EXPECT_EQ(-3, back.places[0].x1);
    EXPECT_EQ(500, back.places[0].x2);
    EXPECT_EQ(m.places[0].pictures[0].text, back.places[0].pictures[0].text);
    EXPECT_EQ(m.places[0].pictures[0].file, back.places[0].pictures[0].file);
    EXPECT_EQ(m.places[0].pictures[1].text_file, back.places[0].pictures[1].text_file);
}

TEST(PanelWrap, WrapsLongLinesAt74ColumnsAndCutsAfter11) {
    struct Case {
        std::string utf8;
        std::string cp437;
        std::size_t problems;
    };
    // Exactly as wide as the panel. 69 letters, a blank and "bbbb" also make 74 and stay together,
    // while "ccc" moves down and the blank at the break is dropped. A word of 76 has no blank to
    // break at and is cut after 74.
    const std::string word74(74, 'w');
    for (const Case& c : {
             Case{"short\n", "short\r\n", 0},
             Case{word74 + "\n", word74 + "\r\n", 0},
             Case{std::string(69, 'a') + " bbbb ccc\n", std::string(69, 'a') + " bbbb\r\nccc\r\n",
                  0},
             Case{word74 + "xy\n", word74 + "\r\nxy\r\n", 0},
             Case{"a\n\n\n", "a\r\n", 0},
             Case{"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n",
                  "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n", 1},
             Case{"\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 \xE2\x82\xAC\n", "\xC9\xCD\xBB ?\r\n", 1},
         }) {
        const PanelText text = make_panel_text(c.utf8);
        EXPECT_EQ(c.cp437, text.cp437) << c.utf8;
        // Lost content counts as a problem, such as a twelfth line or a euro sign that code page
        // 437 lacks and that becomes "?". Wrapping and dropping blank lines at the end do not.
        EXPECT_EQ(c.problems, text.problems.size()) << c.utf8;
    }
}

TEST(MapGeometry, ExactMapsArePixelForPixelAndScaledOnesInvertAtTheEdges) {
    const MapGeometry exact(230, 230);
    EXPECT_EQ(1, exact.screen_x(0));
    EXPECT_EQ(259, exact.screen_y(229));
    EXPECT_EQ(std::optional(19), exact.source_x(20, false));
    const MapGeometry half(460, 460);
    EXPECT_EQ(1, half.screen_x(0));
    EXPECT_EQ(1, half.screen_x(1));
    EXPECT_EQ(230, half.screen_x(459));
    // At half size, screen column 21 shows source columns 40 and 41, as (21 - 1) * 2 = 40. The
    // flag picks which end of that pair comes back: false the first, true the last.
    EXPECT_EQ(std::optional(40), half.source_x(21, false));
    EXPECT_EQ(std::optional(41), half.source_x(21, true));
    // The 115 rows left over split into 57 above and 58 below, so the image's first row lands on
    // screen row 87.
    const MapGeometry wide(460, 230); // 230x115, centred: 57 rows above
    EXPECT_EQ(30 + 57, wide.screen_y(0));
}

} // namespace
