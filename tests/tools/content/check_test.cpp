/*
 * Tests check_kiosk by writing a small faultless kiosk to a temporary directory, changing it in
 * one way and looking at the findings, the exit status and the summary line. The table of broken
 * kiosks feeds one parameterized test, which looks for the expected finding among all that are
 * reported. The later tests cover the summary's closing words and the kiosks that must pass with
 * no finding, or with just one. The good kiosk has to be written before a change is applied,
 * because the changes rename, remove or rewrite its files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <vector>

#include "content/check.h"
#include "tools/support/temp_dir.h"

namespace {

using namespace tool;
using tool_tests::TempDir;

const std::string GOOD_CATALOGUE = "2\r\n"
                                   "40,10,50,20\r\n"
                                   "A.VGA\r\n"
                                   "60,30,70,45\r\n"
                                   "B.VGA\r\n"
                                   "60,30,70,45\r\n"
                                   "C.VGA\r\n";

// A small kiosk that runs cleanly: three entries, the last two one place.
void write_good_kiosk(const TempDir& dir) {
    // These are the exact lengths the check wants, at one byte a pixel, such as 256 x 256 = 65536
    // for the map. Filling with 0 also keeps colour 16, which brings a warning, out of the
    // pictures.
    dir.write("first.vga", std::string(256000, '\0'));
    dir.write("text1.vga", std::string(3900, '\0'));
    dir.write("text2.vga", std::string(19200, '\0'));
    dir.write("map.vga", std::string(65536, '\0'));
    for (const char* name : {"A", "B", "C"}) {
        dir.write(std::string(name) + ".VGA", std::string(256000, '\0'));
        // Every picture has a text file of the same name beside it, and the check reports an entry
        // that lacks either.
        dir.write(std::string(name) + ".txt", std::string("Place ") + name + "\r\nA line\r\n");
    }
    dir.write("cat.txt", GOOD_CATALOGUE);
}

// Changes the first occurrence only: replacing "2" in the good catalogue hits its first line, not
// the 20 on the next. The text must contain what is sought, since otherwise find gives npos and
// replace throws std::out_of_range.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

// One row of the table: a way to damage the good kiosk and the one finding this must bring. Other
// findings may come with it.
struct BrokenKiosk {
    const char* name;
    std::function<void(const TempDir&)> damage;
    const char* where; // the start of the finding: "file:line" or "file"
    Severity severity;
    const char* message; // a part of the finding's message
};

// GoogleTest finds this by the argument's namespace and prints the name for a parameter, instead
// of the bytes of the struct.
void PrintTo(const BrokenKiosk& kiosk, std::ostream* out) {
    *out << kiosk.name;
}

void catalogue(const TempDir& d, const std::string& text) {
    d.write("cat.txt", text);
}

// Each case starts from a fresh good kiosk, so its line numbers are those of the good catalogue
// unless the damage moves them. A name becomes part of a test name, so it must be unique and made
// of letters, digits and underscores only.
const BrokenKiosk CASES[] = {
    {"MissingSplash", [](const TempDir& d) { std::filesystem::remove(d.file("first.vga")); },
     "first.vga", Severity::error, "is missing"},
    {"ShortTitleStrip", [](const TempDir& d) { d.write("text1.vga", std::string(3899, '\0')); },
     "text1.vga", Severity::warning,
     "3899 bytes, not 3900: the kiosk reads the missing byte as 0, which shows as colour 0"},
    {"ShortPicture", [](const TempDir& d) { d.write("B.VGA", std::string(255000, '\0')); },
     "cat.txt:5", Severity::warning, "reads the missing 1000 bytes as 0, which shows as colour 0"},
    {"LongBottomStrip", [](const TempDir& d) { d.write("text2.vga", std::string(19201, '\0')); },
     "text2.vga", Severity::warning, "19201 bytes, not 19200"},
    {"MissingMap", [](const TempDir& d) { std::filesystem::remove(d.file("map.vga")); }, "map.vga",
     Severity::error, "\"Map name error...\""},
    {"MapOfWrongLength", [](const TempDir& d) { d.write("map.vga", std::string(256 * 230, '\0')); },
     "map.vga", Severity::warning, "not 65536"},
    {"MissingCatalogue", [](const TempDir& d) { std::filesystem::remove(d.file("cat.txt")); },
     "cat.txt", Severity::error, "\"Image.txt file error...\""},
    {"MissingPicture", [](const TempDir& d) { std::filesystem::remove(d.file("B.VGA")); },
     "cat.txt:5", Severity::error, "\"Image name error\""},
    {"PictureNameWithOtherBlanks",
     [](const TempDir& d) { std::filesystem::rename(d.file("B.VGA"), d.file("b.vga ")); },
     "cat.txt:5", Severity::error, "there is 'b.vga '"},
    {"SeveralFilesMatchIgnoringCase",
     [](const TempDir& d) {
         // No file is spelled B.VGA any more, and two differ from it in case alone. 'V' is 0x56
         // and 'v' is 0x76, so b.Vga comes first in byte order. This needs a file system that
         // tells case apart.
         std::filesystem::rename(d.file("B.VGA"), d.file("b.vga"));
         d.write("b.Vga", std::string(256000, '\0'));
     },
     "cat.txt:5", Severity::warning,
     "several files match 'B.VGA' ignoring case: the kiosk opens 'b.Vga', the first in byte order, "
     "not 'b.vga'"},
    {"TextFilesDifferingInCase",
     [](const TempDir& d) {
         // Here too the capital sorts first: 'C' is 0x43 and 'c' is 0x63.
         std::filesystem::rename(d.file("C.txt"), d.file("c.txt"));
         d.write("C.TXT", "Place C\r\n");
     },
     "cat.txt:7", Severity::warning,
     "the kiosk opens 'C.TXT', the first in byte order, not 'c.txt'"},
    {"DriveLetterNotMapped",
     [](const TempDir& d) { catalogue(d, replaced(GOOD_CATALOGUE, "B.VGA", "C:\\B.VGA")); },
     "cat.txt:5", Severity::error, "'C:\\B.VGA' is missing"},
    {"PictureWithColour16",
     [](const TempDir& d) {
         // 1234 pixels of value 0x10, which is 16, start at offset 1000, and the message must give
         // exactly that count. The length stays right, so it adds no finding of its own.
         std::string picture(256000, '\0');
         std::fill_n(picture.begin() + 1000, 1234, '\x10');
         d.write("B.VGA", picture);
     },
     "cat.txt:5", Severity::warning,
     "has 1234 pixels of colour 16, which adapters 1 and 2 (Paradise, ATI) show black once the "
     "browser has been shown"},
    {"PictureOfWrongLength", [](const TempDir& d) { d.write("C.VGA", std::string(128000, '\0')); },
     "cat.txt:7", Severity::warning, "128000 bytes, not 256000"},
    {"MissingTextFile", [](const TempDir& d) { std::filesystem::remove(d.file("C.txt")); },
     "cat.txt:7", Severity::error, "'C.txt'"},
    {"NegativeFirstLine",
     [](const TempDir& d) { catalogue(d, replaced(GOOD_CATALOGUE, "2", "-1")); }, "cat.txt:1",
     Severity::error, "below 0"},
    {"FirstLineNotANumber",
     [](const TempDir& d) { catalogue(d, replaced(GOOD_CATALOGUE, "2\r\n", "two\r\n")); },
     "cat.txt:1", Severity::warning, "not a number: it reads as 0"},
    {"EndsEarly", [](const TempDir& d) { catalogue(d, replaced(GOOD_CATALOGUE, "2", "3")); },
     "cat.txt:8", Severity::error, "ends before the rectangle line of entry 3"},
    {"CtrlZEndsEarly",
     [](const TempDir& d) { catalogue(d, replaced(GOOD_CATALOGUE, "B.VGA\r\n", "B.VGA\r\n\x1A")); },
     "cat.txt:6", Severity::error, "a Ctrl-Z"},
    {"TooFewCommas",
     [](const TempDir& d) { catalogue(d, replaced(GOOD_CATALOGUE, "40,10,50,20", "40,10,50 20")); },
     "cat.txt:2", Severity::error, "fewer than three commas"},
    {"FieldNotANumber",
     [](const TempDir& d) { catalogue(d, replaced(GOOD_CATALOGUE, "40,10,50,20", "40,x,50,20")); },
     "cat.txt:2", Severity::warning, "the left 'x' is not a number"},
    {"MoreThanFourFields",
     [](const TempDir& d) {
         // The surplus field is put second, and the finding must name it: the first field and the
         // last three still make up the original rectangle.
         catalogue(d, replaced(GOOD_CATALOGUE, "40,10,50,20", "40,99,10,50,20"));
     },
     "cat.txt:2", Severity::warning, "'99' is ignored"},
    {"LineLongerThan78",
     [](const TempDir& d) {
         // The blanks bring the line to 9 + 70 + 2 = 81 characters, over the limit of 78.
         catalogue(
             d, replaced(GOOD_CATALOGUE, "40,10,50,20", "40,10,50," + std::string(70, ' ') + "20"));
     },
     "cat.txt:2", Severity::warning, "longer than 78 characters"},
    {"LastLineWithoutLineEnd",
     [](const TempDir& d) { catalogue(d, replaced(GOOD_CATALOGUE, "C.VGA\r\n", "C.VGA")); },
     "cat.txt:7", Severity::warning, "opens the picture 'C.VG'"},
    {"LinesAfterTheLastEntry",
     [](const TempDir& d) { catalogue(d, GOOD_CATALOGUE + "80,80,90,90\r\nD.VGA\r\n"); },
     "cat.txt:8", Severity::warning, "not read"},
    {"TextLineCut", [](const TempDir& d) { d.write("A.txt", std::string(80, 'x') + "\r\n"); },
     "A.txt:1", Severity::warning, "80 characters"},
    {"TextLineOf75LeavesAnEmptyRow",
     [](const TempDir& d) { d.write("A.txt", std::string(75, 'x') + "\r\n"); }, "A.txt:1",
     Severity::warning, "leaves the next row empty"},
    {"TwelveTextLines",
     [](const TempDir& d) {
         // The text has room for 11 rows, so the twelfth line is the first without one and is
         // where the finding belongs.
         std::string text;
         for (int i = 0; i < 12; ++i)
             text += "line\r\n";
         d.write("B.txt", text);
     },
     "B.txt:12", Severity::warning, "11 rows"},
    {"Utf8Text", [](const TempDir& d) { d.write("A.txt", "Caf\xC3\xA9\r\n"); }, "A.txt:1",
     Severity::warning, "UTF-8"},
    {"TabInText", [](const TempDir& d) { d.write("A.txt", "a\tb\r\n"); }, "A.txt:1",
     Severity::warning, "tab"},
    {"OutlineOutsideTheMap",
     [](const TempDir& d) {
         // Only the right changes, from 20 to 240. An outline off the map is an error, unlike the
         // rectangles below, which merely never respond and bring a warning.
         catalogue(d, replaced(GOOD_CATALOGUE, "40,10,50,20", "40,10,50,240"));
     },
     "cat.txt:2", Severity::error, "outside the map"},
    {"LeftOf2NeverResponds",
     [](const TempDir& d) { catalogue(d, replaced(GOOD_CATALOGUE, "40,10,50,20", "40,2,50,20")); },
     "cat.txt:2", Severity::warning, "never responds"},
    {"TopOf0NeverResponds",
     [](const TempDir& d) { catalogue(d, replaced(GOOD_CATALOGUE, "40,10,50,20", "0,10,50,20")); },
     "cat.txt:2", Severity::warning, "never responds"},
    {"BeyondThePointerNeverResponds",
     [](const TempDir& d) {
         // The top becomes 253 and the bottom 258, and the finding looked for is the warning about
         // the pointer's reach.
         catalogue(d, replaced(GOOD_CATALOGUE, "40,10,50,20", "253,10,258,20"));
     },
     "cat.txt:2", Severity::warning, "where the pointer cannot go"},
    {"SharedBound",
     [](const TempDir& d) { catalogue(d, replaced(GOOD_CATALOGUE, "40,10,50,20", "40,10,50,45")); },
     "cat.txt:4", Severity::warning, "shares its right 45"},
    {"PicturesOfAPlaceApart",
     [](const TempDir& d) {
         catalogue(d,
                   "2\r\n60,30,70,45\r\nB.VGA\r\n40,10,50,20\r\nA.VGA\r\n60,30,70,45\r\nC.VGA\r\n");
     },
     "cat.txt:6", Severity::warning, "only the attract show"},
};

// Carries the parameter and nothing else; the temporary directory belongs to the test body.
class Check : public ::testing::TestWithParam<BrokenKiosk> {};

// Names each test after its case, as in BrokenKiosks/Check.FindsTheProblem/MissingSplash, where an
// index would be the default.
INSTANTIATE_TEST_SUITE_P(BrokenKiosks, Check, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(Check, FindsTheProblem) {
    const TempDir dir;
    write_good_kiosk(dir);
    GetParam().damage(dir);
    const CheckReport report = check_kiosk({dir.path(), "map.vga", "cat.txt", {}});
    bool found = false;
    // Gathers every finding, so that a failure shows what was reported in place of the expected
    // one.
    std::string all;
    for (const Finding& f : report.findings) {
        const std::string text = format_finding(f);
        all += text + "\n";
        const std::string where = dir.path() + "/" + GetParam().where + ":";
        // Place, severity and message must all fit the same finding; once one does, the later ones
        // cannot undo it.
        found = found || (text.rfind(where, 0) == 0 && f.severity == GetParam().severity &&
                          f.message.find(GetParam().message) != std::string::npos);
    }
    EXPECT_TRUE(found) << all;
    // A problem can bring others with it: never a status below the problem's own.
    EXPECT_LE(GetParam().severity == Severity::error ? 2 : 1, exit_status(report)) << all;
}

// The closing line tells errors that stop the kiosk at start from those it runs with.
TEST(CheckSummary, SaysWhetherTheKioskWillStart) {
    // The ending is compared with the end of the summary line, so the wording before it is free to
    // change.
    struct Case {
        const char* name;
        std::function<void(const TempDir&)> damage;
        const char* ending;
    };
    const char* const not_start = "the kiosk will not start";
    const char* const runs = "the kiosk will run, with the faults above";
    // All of these are errors, yet only some keep the kiosk from starting. A missing text stops it
    // for entry 0 but not for entry 1, and a missing picture or an outline off the map does not
    // stop it either. The refused catalogue has one comma in its rectangle line where three are
    // needed.
    for (const Case& c : {
             Case{"no splash",
                  [](const TempDir& d) { std::filesystem::remove(d.file("first.vga")); },
                  not_start},
             Case{"no map", [](const TempDir& d) { std::filesystem::remove(d.file("map.vga")); },
                  not_start},
             Case{"a catalogue refused", [](const TempDir& d) { catalogue(d, "2\r\n40,10\r\n"); },
                  not_start},
             Case{"no text for entry 0",
                  [](const TempDir& d) { std::filesystem::remove(d.file("A.txt")); }, not_start},
             Case{"no text for entry 1",
                  [](const TempDir& d) { std::filesystem::remove(d.file("B.txt")); }, runs},
             Case{"no picture", [](const TempDir& d) { std::filesystem::remove(d.file("B.VGA")); },
                  runs},
             Case{"an outline off the map",
                  [](const TempDir& d) {
                      catalogue(d, replaced(GOOD_CATALOGUE, "40,10,50,20", "40,10,50,240"));
                  },
                  runs},
         }) {
        // A new directory for each case keeps the damage of one out of the next.
        const TempDir dir;
        write_good_kiosk(dir);
        c.damage(dir);
        const KioskFiles files{dir.path(), "map.vga", "cat.txt", {}};
        const CheckReport report = check_kiosk(files);
        const std::string line = summary(files, report);
        // The status is 2 in both groups, so only the closing words tell them apart.
        EXPECT_EQ(2, exit_status(report)) << c.name << ": " << line;
        EXPECT_TRUE(line.ends_with(c.ending)) << c.name << ": " << line;
    }
}

// The baseline for the table above: as the good kiosk brings no finding, whatever a broken one
// reports comes from its damage.
TEST(CheckGoodKiosk, FindsNothing) {
    const TempDir dir;
    write_good_kiosk(dir);
    const CheckReport report = check_kiosk({dir.path(), "map.vga", "cat.txt", {}});
    for (const Finding& f : report.findings) {
        ADD_FAILURE() << format_finding(f);
    }
    EXPECT_EQ(0, exit_status(report));
    // Entries 1 and 2 have the same rectangle, 60,30,70,45, and count as one place, so three
    // entries make two places.
    EXPECT_EQ(3, report.entries);
    EXPECT_EQ(2, report.places);
    EXPECT_NE(std::string::npos,
              summary({dir.path(), "map.vga", "cat.txt", {}}, report).find("cleanly"));
}

// Lines read with LF alone, blanks around the numbers and a Ctrl-Z after the last
// line are all read as the kiosk reads them, without complaint.
TEST(CheckGoodKiosk, AcceptsWhatTheKioskReadsTheSame) {
    const TempDir dir;
    write_good_kiosk(dir);
    // Blanks around a number are dropped, but the one before A.VGA is part of the file's name.
    dir.write("cat.txt",
              "2\n  40 , 10,50 ,20\n A.VGA\n60,30,70,45\nB.VGA\n60,30,70,45\nC.VGA\n\x1A");
    // Both files of entry 0 take the leading blank, to match the name in the catalogue; without
    // this they would be reported as missing.
    std::filesystem::rename(dir.file("A.txt"), dir.file(" A.txt"));
    std::filesystem::rename(dir.file("A.VGA"), dir.file(" A.VGA"));
    const CheckReport report = check_kiosk({dir.path(), "map.vga", "cat.txt", {}});
    // The single finding is about the blank in the name. The bare LFs, the spaced numbers and the
    // closing Ctrl-Z add none.
    ASSERT_EQ(1u, report.findings.size()) << format_finding(report.findings[0]);
    EXPECT_NE(std::string::npos, report.findings[0].message.find("begins or ends with a blank"));
}

// DOS finds names whatever their case, and backslashes separate directories: a kiosk
// copied from DOS, whose names are all in one case, is clean.
TEST(CheckGoodKiosk, FindsFilesAsDosFindsThem) {
    // Renames each file to its name with every character passed through change, extension
    // included. The cast is needed because toupper and tolower are defined only for EOF and values
    // an unsigned char can hold, and a plain char may be negative.
    auto renamed = [](const TempDir& d, std::vector<std::string> names, int (*change)(int)) {
        for (const std::string& name : names) {
            std::string changed = name;
            for (char& c : changed) {
                c = static_cast<char>(change(static_cast<unsigned char>(c)));
            }
            std::filesystem::rename(d.file(name), d.file(changed));
        }
    };
    struct Copy {
        const char* name;
        std::function<void(const TempDir&)> change;
    };
    // The catalogue and the names given to check_kiosk keep their spelling in the first two
    // copies, so the files are found only if case is ignored.
    const Copy copies[] = {
        {"upper_case",
         [&](const TempDir& d) {
             // The pictures are left out because their names are in capitals already.
             renamed(d,
                     {"first.vga", "text1.vga", "text2.vga", "map.vga", "cat.txt", "A.txt", "B.txt",
                      "C.txt"},
                     std::toupper);
         }},
        {"lower_case",
         [&](const TempDir& d) {
             renamed(d, {"A.VGA", "B.VGA", "C.VGA", "A.txt", "B.txt", "C.txt"}, std::tolower);
         }},
        {"pictures_in_a_subdirectory",
         [](const TempDir& d) {
             // The directory is made in lower case while the catalogue will say PICS, which tests
             // the backslash and the case of a directory at once.
             std::filesystem::create_directory(d.file("pics"));
             for (const char* name : {"A.VGA", "B.VGA", "C.VGA", "A.txt", "B.txt", "C.txt"}) {
                 // The texts move along with the pictures, since each is looked for beside its
                 // picture.
                 std::filesystem::rename(d.file(name), d.file(std::string("pics/") + name));
             }
             std::string text = GOOD_CATALOGUE;
             for (const char* name : {"A.VGA", "B.VGA", "C.VGA"}) {
                 // Each picture name occurs once in the catalogue, so changing the first
                 // occurrence is enough.
                 text = replaced(text, name, std::string("PICS\\") + name);
             }
             d.write("cat.txt", text);
         }},
    };
    for (const Copy& copy : copies) {
        const TempDir dir;
        write_good_kiosk(dir);
        copy.change(dir);
        const CheckReport report = check_kiosk({dir.path(), "map.vga", "cat.txt", {}});
        for (const Finding& f : report.findings) {
            ADD_FAILURE() << copy.name << ": " << format_finding(f);
        }
        // Shows that the catalogue was really found and read to its end, which a lack of findings
        // alone would not.
        EXPECT_EQ(3, report.entries) << copy.name;
    }
}

} // namespace
