// Mistakes in a kiosk are named in the author's own characters and as the kiosk will
// treat them: outlines it cannot use, outlines that overlap, names beyond ASCII,
// names that reach out of the kiosk, characters code page 437 lacks. Through the real
// vgakiosk-tool.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "blackbox/harness.h"
#include "blackbox/tool_run.h"

namespace blackbox {
namespace {

// One expected message. The first field appears only when the check fails, to tell which
// expectation it was.
struct Expected {
    const char* what;
    std::string text; // a line of the output holds it
};

// Looks for each text anywhere in the output, so neither order nor additional lines matter. A
// missing text does not stop the loop, and each failure prints the whole output.
void expect_lines(const std::string& out, const std::vector<Expected>& expected) {
    for (const Expected& e : expected) {
        EXPECT_NE(std::string::npos, out.find(e.text)) << e.what << "\n" << out;
    }
}

TEST(NamedMistakes, CheckNamesOutlinesTheKioskCannotUseOverlapsAndNamesThatReachOut) {
    KioskDir dir;
    // 256000 bytes are 640 x 400 pixels of one byte. These files are supplied so that the check
    // has the rest of a kiosk to work with and the catalogue's mistakes stand out.
    write_file(dir.file("first.vga"), std::string(256000, '\x20'));
    write_file(dir.file("text1.vga"), std::string(3900, '\x01'));
    write_file(dir.file("text2.vga"), std::string(19200, '\x02'));
    write_file(dir.file("map.vga"), std::string(65536, '\x03'));
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"50,50,80,80", "A.VGA"},     // lines 2 and 3
        {"60,60,100,100", "B.VGA"},   // 4, 5: overlaps A
        {"140,150,120,130", "C.VGA"}, // 6, 7: reversed
        {"40,200,60,240", "D.VGA"},   // 8, 9: partly outside the map
        {"300,300,320,320", "E.VGA"}, // 10, 11: wholly outside
        {"200,100,210,110", "MUS\x90"
                            "E.VGA"},      // 12, 13: missing, named in code page 437
        {"215,100,225,110", "..\\F.VGA"},  // 14, 15
        {"230,100,240,110", "/tmp/G.VGA"}, // 16, 17
        {"245,100,255,110", "C:\\H.VGA"},  // 18, 19
    };
    // The first line holds the number of the last entry, not the count: nine entries give 8.
    std::string catalogue = std::to_string(entries.size() - 1) + "\r\n";
    for (const auto& [rectangle, picture] : entries) {
        catalogue += rectangle + "\r\n" + picture + "\r\n";
        // Only plain names get files. Those with a slash or backslash would be written outside the
        // directory or under an odd name, and the one with byte 90 is left out on purpose so that
        // it is reported missing.
        if (picture.find_first_of("/\\\x90") == std::string::npos) {
            write_file(dir.file(picture), std::string(256000, '\x30'));
            // Cuts the three letters of the extension and keeps the dot: "A.VGA" gives "A.txt".
            write_file(dir.file(picture.substr(0, picture.size() - 3) + "txt"), "Text\r\n");
        }
    }
    write_file(dir.file("cat.txt"), catalogue);
    const RunResult run = run_tool(dir, {"check", "map.vga", "cat.txt"});
    EXPECT_EQ(2, run.exit_status) << run.out << run.err;
    // A spans 50 to 80 and B 60 to 100 both ways, so they share 60-80. D fails by its right edge
    // alone, 240 against a limit of 230. Mistakes in a rectangle are reported on its own line,
    // mistakes in a name on the line after it.
    expect_lines(
        run.out,
        {
            {"an overlap, named with both entries and the area",
             "cat.txt:4: warning: the outline of entry 1 (top 60, left 60, bottom 100, right 100) "
             "overlaps that of entry 0 (line 2) in x 60-80, y 60-80: a click there selects entry "
             "0, or entry 1 while entry 0 is current"},
            {"reversed corners", "cat.txt:6: error: the bounds are reversed: top must not be "
                                 "below bottom, nor left right of right; the place can never be "
                                 "chosen on the map"},
            {"partly outside", "cat.txt:8: error: the outline x 200-240, y 40-60 reaches outside "
                               "the map (x 1-230, y 30-259)"},
            {"wholly outside", "cat.txt:10: error: the outline x 300-320, y 300-320 reaches "
                               "outside the map"},
            {"a name in code page 437, in UTF-8", "cat.txt:13: error: the picture 'MUSÉE.VGA' is "
                                                  "missing"},
            {"'..'", "cat.txt:15: warning: the picture name '..\\F.VGA' climbs out with '..': it "
                     "reaches outside the kiosk's directory"},
            {"an absolute path", "cat.txt:17: warning: the picture name '/tmp/G.VGA' is an "
                                 "absolute path"},
            {"a drive", "cat.txt:19: warning: the picture name 'C:\\H.VGA' names a drive"},
        });
    // In UTF-8 the É is the two bytes C3 89, so a byte 90 in this output would be the name copied
    // raw from the catalogue.
    EXPECT_EQ(std::string::npos, run.out.find("\x90")) << "no code page 437 byte is printed";
    EXPECT_EQ(std::string::npos, run.out.find("cat.txt:6: warning: the place"))
        << "the reversed place is not reported twice\n"
        << run.out;
}

// The demo's source with places of the given outlines (in the map's 230x230 pixels,
// which are the screen's shifted by 1 and 30) and names.
struct ManifestPlace {
    // The strings go into the manifest as they are. A straight double quote or a backslash in a
    // name or text would have to be escaped by the caller; the outline is four numbers without
    // their brackets.
    std::string name;
    std::string outline;
    std::string text;
};

std::string manifest(const std::vector<ManifestPlace>& places) {
    std::string toml =
        "title = \"Cités\"\nmap = \"map.png\"\nsplash = { image = \"splash.png\" }\n";
    for (const ManifestPlace& p : places) {
        toml += "\n[[place]]\nname = \"" + p.name + "\"\noutline = [" + p.outline +
                "]\n[[place.picture]]\nphoto = \"photos/bay.png\"\ntext = \"" + p.text + "\"\n";
    }
    return toml;
}

TEST(NamedMistakes, BuildTransliteratesNamesAndNamesOverlapsAndLookalikesByPlace) {
    KioskDir work;
    // The demo supplies the map, splash and photo that the manifest names. Only kiosk.toml is
    // replaced afterwards, so the build must get as far as the places.
    ASSERT_EQ(0, run_tool(work, {"demo", work.path().string()}).exit_status);
    write_file(work.file("source/kiosk.toml"),
               manifest({
                   {"Genève", "10, 10, 40, 40", "Le lac — « Léman » “bleu”…"},
                   {"Köln", "30, 30, 60, 61", "Dom"},
                   {"Zürich", "100, 12, 120, 22", "Prix: 5 €"},
                   {"A Coruña", "130, 50, 150, 70", "Torre"},
                   {"Saint-Étienne", "160, 90, 180, 110", "Ville"},
               }));
    const RunResult built = run_tool(work, {"build", "--no-preview", "source", "out"});
    // Status 1: the kiosk was built, with warnings. The catalogue read next exists only because
    // warnings do not stop a build.
    ASSERT_EQ(1, built.exit_status) << built.out << built.err;
    const std::string catalogue = read_file(work.file("out/catalogue.txt"));
    // Accents are dropped, spaces and hyphens left out, and the name is cut to six letters before
    // the two digits, which makes eight: "A Coruña" becomes ACORUN01, "Saint-Étienne" SAINTE01.
    for (const char* name :
         {"GENEVE01.VGA", "KOLN01.VGA", "ZURICH01.VGA", "ACORUN01.VGA", "SAINTE01.VGA"}) {
        // The line ends on both sides make this a match of the whole line and not of a part of a
        // longer name.
        EXPECT_NE(std::string::npos, catalogue.find(std::string("\r\n") + name + "\r\n"))
            << name << " in\n"
            << catalogue;
    }
    // The outlines share 30-40 in map pixels both ways; shifted by 1 across and 30 down, that is x
    // 31-41, y 60-70 on the screen. The note counts four characters because «, » and é are in code
    // page 437 and need no look-alike.
    expect_lines(
        built.out,
        {
            {"the overlap, by place",
             "kiosk.toml:14: place 'Köln': warning: its outline overlaps that of place 'Genève' "
             "(line 7) on screen x 31-41, y 60-70: a click there selects place 'Genève', or "
             "place 'Köln' while place 'Genève' is current"},
            {"one note for the look-alikes",
             "place 'Genève', picture 1 (GENEVE01.VGA): note: the text: 4 characters that code "
             "page 437 lacks became look-alikes: '—' as '-' (line 1), '“' as '\"' (line 1), '”' "
             "as '\"' (line 1), '…' as '...' (line 1)"},
            {"the euro, reported", "place 'Zürich', picture 1 (ZURICH01.VGA): warning: the text "
                                   "line 1: '€' (U+20AC) is not in code page 437: it "
                                   "becomes '?'"},
        });
    EXPECT_EQ(std::string::npos, built.out.find("shares")) << built.out;

    // Outlines the kiosk cannot use stop the build.
    write_file(work.file("source/kiosk.toml"), manifest({
                                                   {"Genève", "40, 40, 10, 10", "Le lac"},
                                                   {"Köln", "200, 200, 240, 210", "Dom"},
                                               }));
    // Both mistakes must appear in this one run: the build goes on to the second place after the
    // first has failed. 240 lies beyond the map's 230 pixels.
    const RunResult refused = run_tool(work, {"build", "--no-preview", "source", "out"});
    EXPECT_EQ(2, refused.exit_status) << refused.out << refused.err;
    expect_lines(refused.out,
                 {
                     {"reversed", "place 'Genève': error: the bounds are reversed"},
                     {"off the map", "place 'Köln': error: the outline (200,200)-(240,210) "
                                     "reaches outside the map image, 230x230 pixels"},
                 });
}

TEST(NamedMistakes, TextGivesLookalikesInOneNoteAndReportsWhatHasNone) {
    KioskDir dir;
    // Five characters need a look-alike, three on the first line and two on the second. The è and
    // é do not count, as code page 437 has them: they become bytes 8A and 82 in the file compared
    // below.
    write_file(dir.file("in.txt"), "Genève – Lausanne — 60 km…\n‘Léman’\n");
    const RunResult lookalikes = run_tool(dir, {"text", "in.txt", "out.txt"});
    // Look-alikes are a note and leave the status at 0, unlike the euro sign below, which has none
    // and gives 1.
    EXPECT_EQ(0, lookalikes.exit_status) << lookalikes.out << lookalikes.err;
    EXPECT_NE(std::string::npos,
              lookalikes.out.find("in.txt: note: 5 characters that code page 437 lacks became "
                                  "look-alikes: '–' as '-' (line 1), '—' as '-' (line 1), '…' as "
                                  "'...' (line 1), '‘' as ''' (line 2), '’' as ''' (line 2)"))
        << lookalikes.out;
    // Each line end of the input becomes a carriage return and line feed, and the ellipsis grows
    // to three characters, so the output is not as long as the input in characters.
    EXPECT_EQ("Gen\x8A"
              "ve - Lausanne - 60 km...\r\n'L\x82"
              "man'\r\n",
              read_file(dir.file("out.txt")));

    write_file(dir.file("euro.txt"), "5 €\n");
    const RunResult euro = run_tool(dir, {"text", "euro.txt", "euro.out"});
    EXPECT_EQ(1, euro.exit_status);
    EXPECT_NE(std::string::npos, euro.out.find("euro.txt:1: cannot convert: '€' (U+20AC) is not "
                                               "in code page 437"))
        << euro.out;
}

} // namespace
} // namespace blackbox
