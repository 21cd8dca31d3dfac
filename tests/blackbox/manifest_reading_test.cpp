// kiosk.toml as an author may get it wrong: every mistake is refused by the real
// vgakiosk-tool build with the line and column and what is wrong in the author's
// terms, never a crash; the parser is not given what it cannot take safely.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "blackbox/harness.h"

namespace blackbox {
namespace {

// A manifest whose places are right, after the case's first lines.
const std::string REST = "map = \"map.png\"\n"
                         "[[place]]\nname = \"Genève\"\noutline = [1, 2, 30, 40]\n"
                         "[[place.picture]]\nphoto = \"p.png\"\ntext = \"Le lac\"\n";

struct Case {
    const char* what;
    std::string toml;
    std::string message; // expected after "kiosk.toml:"
};

TEST(ManifestReading, MistakesAreNamedByLineAndColumnInTheAuthorsTerms) {
    const std::vector<Case> cases = {
        {"a key with an accent, bare", "café = 1\n" + REST, "1:4: 'é' outside quotes"},
        {"a word after the string", "title = \"x\" é\n" + REST, "1:13: 'é' outside quotes"},
        {"a NUL after a table's opening brackets", std::string("[[\n\0ace]]\n", 10) + REST,
         "1:3: a table's name follows its '[' on the same line"},
        {"a NUL in a string", std::string("title = \"a\0b\"\n", 14) + REST,
         "1:11: a NUL byte: the manifest is text and holds none"},
        {"bytes of Latin-1", "title = \"Caf\xE9\"\n" + REST,
         "1:13: byte E9 is not UTF-8: save the manifest as UTF-8 text"},
        {"a string left open", "title = \"Musée des Alpes\n" + REST,
         "1:9: the string that begins here has no closing \" on its line"},
        {"a literal string left open", "title = 'Musée\n" + REST,
         "1:9: the string that begins here has no closing ' on its line"},
        {"a text of several lines left open", REST + "title = \"\"\"Genève\n",
         "8:9: the text that begins here with \"\"\" has no closing \"\"\""},
        {"a table's name beginning with a backtick", "[`x]\n" + REST,
         "1:2: '`' cannot begin the name of a table"},
        {"a brace that closes a bracket", "title = \"x\"\nlist = [1, }\n" + REST,
         "2:12: '}' does not close the '[' of line 2"},
        {"an escape of an accent", "title = \"a\\é\"\n" + REST, "1:11: '\\é' is not an escape"},
        {"a continued line that goes on with an accent", "title = \"\"\"a\\\n   é\"\"\"\n" + REST,
         "2:4: 'é' right after a backslash that ends a line"},
        {"a date and a time of one digit", "when = 1979-05-27 1\n" + REST,
         "1:8: '1979-05-27' is neither text in quotes nor a whole number"},
        {"a word that is no value", "title = Genève\n" + REST, "1:12: 'è' outside quotes"},
    };
    for (const Case& c : cases) {
        KioskDir dir;
        std::filesystem::create_directories(dir.file("src"));
        dir.write_text("src/kiosk.toml", c.toml);
        const RunResult run = run_process(VGAKIOSK_TOOL_BINARY, dir, {"build", "src", "out"});
        EXPECT_EQ(0, run.signal) << c.what;
        EXPECT_EQ(2, run.exit_status) << c.what << "\n" << run.err;
        EXPECT_NE(std::string::npos, run.err.find("kiosk.toml:" + c.message))
            << c.what << ": " << run.err;
    }
}

TEST(ManifestReading, AccentsInStringsCommentsAndQuotedKeysAreRead) {
    KioskDir dir;
    std::filesystem::create_directories(dir.file("src"));
    dir.write_text(
        "src/kiosk.toml",
        "# Musée des Alpes — Genève\ntitle = 'Musée'\n\"bright_colours\" = \"closest\"\n" + REST +
            "# fin é\n");
    const RunResult run = run_process(VGAKIOSK_TOOL_BINARY, dir, {"build", "src", "out"});
    EXPECT_EQ(2, run.exit_status);
    // It is read: what stops it is the missing map image.
    EXPECT_NE(std::string::npos, run.out.find("the image 'map.png' is missing")) << run.out;
}

} // namespace
} // namespace blackbox
