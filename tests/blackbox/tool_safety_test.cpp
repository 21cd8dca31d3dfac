// vgakiosk-tool run as an operator runs it: text that is never destroyed, a demo that
// asks before it writes into a full directory, templates that come back through
// convert, and check's findings about files that are not what they should be.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "blackbox/harness.h"
#include "blackbox/sample_kiosk.h"
#include "blackbox/tool_run.h"

namespace {

using blackbox::contains;
using blackbox::KioskDir;
using blackbox::read_file;
using blackbox::run_tool;
using blackbox::RunResult;
using blackbox::write_file;
using Strings = std::vector<std::string>;
namespace fs = std::filesystem;

// A text converted once before is code page 437 already: é 82, ü 81, ß E1.
const std::string CP437_TEXT = "Caf\x82 und M\x81hle, Stra\xE1"
                               "e\r\nZweite Zeile\r\n";

TEST(TextCommand, RefusesWhatIsNotUtf8AndWritesNothing) {
    KioskDir dir;
    write_file(dir.file("a.txt"), CP437_TEXT);
    for (const Strings& arguments : {Strings{"text", "a.txt"}, Strings{"text", "a.txt", "b.txt"}}) {
        const RunResult run = run_tool(dir, arguments);
        EXPECT_EQ(run.exit_status, 2) << run.err;
        EXPECT_TRUE(contains(run.err, "looks like code page 437 already")) << run.err;
        EXPECT_TRUE(contains(run.err, "--from cp437")) << run.err;
        EXPECT_EQ(read_file(dir.file("a.txt")), CP437_TEXT);
        EXPECT_FALSE(fs::exists(dir.file("b.txt")));
    }
    write_file(dir.file("latin.txt"), "Caf\xE9 und M\xFChle\n");
    const RunResult latin = run_tool(dir, {"text", "latin.txt"});
    EXPECT_EQ(latin.exit_status, 2);
    EXPECT_TRUE(contains(latin.err, "looks like Latin-1 or Windows-1252")) << latin.err;
    EXPECT_EQ(read_file(dir.file("latin.txt")), "Caf\xE9 und M\xFChle\n");
}

TEST(TextCommand, FromCodePage437MendsOnlyTheLineEnds) {
    KioskDir dir;
    write_file(dir.file("a.txt"), "Caf\x82\nStra\xE1"
                                  "e\r\n" +
                                      std::string(80, 'x') + "\n");
    const RunResult run = run_tool(dir, {"text", "--from", "cp437", "a.txt"});
    EXPECT_EQ(run.exit_status, 1) << run.err; // the panel cuts the long line
    EXPECT_EQ(read_file(dir.file("a.txt")), "Caf\x82\r\nStra\xE1"
                                            "e\r\n" +
                                                std::string(80, 'x') + "\r\n");
    EXPECT_TRUE(contains(run.out, "a.txt:3:")) << run.out;

    // UTF-8 given as code page 437 would turn é into two box characters.
    write_file(dir.file("u.txt"), "Caf\xC3\xA9\n");
    const RunResult utf8 = run_tool(dir, {"text", "--from=cp437", "u.txt"});
    EXPECT_EQ(utf8.exit_status, 2);
    EXPECT_EQ(read_file(dir.file("u.txt")), "Caf\xC3\xA9\n");
}

TEST(TextCommand, NeverOverwritesWithALossUnlessForced) {
    KioskDir dir;
    const std::string euro = "10 \xE2\x82\xAC\n";
    write_file(dir.file("a.txt"), euro);
    write_file(dir.file("old.txt"), "keep me\r\n");
    for (const Strings& arguments :
         {Strings{"text", "a.txt"}, Strings{"text", "a.txt", "old.txt"}}) {
        const RunResult run = run_tool(dir, arguments);
        EXPECT_EQ(run.exit_status, 2) << run.err;
        EXPECT_TRUE(contains(run.err, "not overwritten")) << run.err;
        EXPECT_TRUE(contains(run.err, "1 character ")) << run.err;
    }
    EXPECT_EQ(read_file(dir.file("a.txt")), euro);
    EXPECT_EQ(read_file(dir.file("old.txt")), "keep me\r\n");

    const RunResult fresh = run_tool(dir, {"text", "a.txt", "new.txt"});
    EXPECT_EQ(fresh.exit_status, 1);
    EXPECT_TRUE(contains(fresh.out, "1 character replaced by '?'")) << fresh.out;
    EXPECT_EQ(read_file(dir.file("new.txt")), "10 ?\r\n");

    write_file(dir.file("two.txt"), "\xE2\x82\xAC \xE2\x82\xAC\n");
    const RunResult forced = run_tool(dir, {"text", "--force", "two.txt"});
    EXPECT_EQ(forced.exit_status, 1);
    EXPECT_TRUE(contains(forced.out, "2 characters replaced by '?'")) << forced.out;
    EXPECT_EQ(read_file(dir.file("two.txt")), "? ?\r\n");
}

TEST(DemoCommand, RefusesAFullDirectoryAndPrintsACommandThatWorks) {
    KioskDir dir;
    fs::create_directory(dir.file("full"));
    write_file(dir.file("full/notes.txt"), "mine");
    const RunResult refused = run_tool(dir, {"demo", "full"});
    EXPECT_EQ(refused.exit_status, 2);
    EXPECT_TRUE(contains(refused.err, "--force")) << refused.err;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("full")), fs::directory_iterator()), 1);

    const RunResult made = run_tool(dir, {"demo", "new kiosk"});
    ASSERT_EQ(made.exit_status, 0) << made.err;
    // "  cd 'new kiosk/kiosk' && /path/to/vgakiosk island.vga catalogue.txt 1" (the
    // demo builds its kiosk into DIR/kiosk): the build directory is not on PATH, so the
    // kiosk is named by its absolute path.
    const std::string last = made.out.substr(made.out.rfind("\n  ") + 3);
    EXPECT_EQ(last, "cd 'new kiosk/kiosk' && " +
                        fs::canonical(VGAKIOSK_TOOL_BINARY).parent_path().string() +
                        "/vgakiosk island.vga catalogue.txt 1\n")
        << made.out;

    // With the kiosk's directory first on PATH, the plain name starts the same program.
    const std::string path = std::getenv("PATH") == nullptr ? "" : std::getenv("PATH");
    setenv("PATH",
           (fs::canonical(VGAKIOSK_TOOL_BINARY).parent_path().string() + ":" + path).c_str(), 1);
    const RunResult on_path = run_tool(dir, {"demo", "on-path"});
    setenv("PATH", path.c_str(), 1);
    ASSERT_EQ(on_path.exit_status, 0) << on_path.err;
    EXPECT_TRUE(
        on_path.out.ends_with("\n  cd on-path/kiosk && vgakiosk island.vga catalogue.txt 1\n"))
        << on_path.out;

    const RunResult again = run_tool(dir, {"demo", "--force", "full"});
    EXPECT_EQ(again.exit_status, 0) << again.err;
    EXPECT_EQ(read_file(dir.file("full/notes.txt")), "mine");
}

TEST(TemplateCommand, TemplatesComeBackThroughConvert) {
    KioskDir dir;
    const RunResult made = run_tool(dir, {"template", "t"});
    ASSERT_EQ(made.exit_status, 0) << made.err;
    struct Case {
        const char* png;
        int width, height;
        std::uintmax_t bytes; // of the raw file
        Strings convert;      // the conversion back
        const char* raw;
    } const cases[] = {
        // The splash at the screen's shape: its 640x400 pixels fill the 4:3 screen.
        {"first.png", 640, 480, 256000, {"convert", "t/first.png", "first.vga"}, "first.vga"},
        {"text1.png", 130, 30, 3900, {"convert", "t/text1.png", "text1.vga"}, "text1.vga"},
        {"text2.png", 640, 30, 19200, {"convert", "t/text2.png", "text2.vga"}, "text2.vga"},
        {"map.png",
         256,
         256,
         65536,
         {"convert", "--kind", "map", "t/map.png", "map.vga"},
         "map.vga"},
    };
    for (const Case& c : cases) {
        const auto png = blackbox::read_image(dir.file("t") / c.png);
        ASSERT_TRUE(png) << c.png;
        EXPECT_EQ(png->width, c.width) << c.png;
        EXPECT_EQ(png->height, c.height) << c.png;
        const RunResult converted = run_tool(dir, c.convert);
        ASSERT_EQ(converted.exit_status, 0) << c.png;
        EXPECT_EQ(fs::file_size(dir.file(c.raw)), c.bytes);
        if (c.bytes != static_cast<std::uintmax_t>(c.width * c.height)) {
            EXPECT_TRUE(contains(converted.out, "640x480, the screen's shape, scaled to 640x400"))
                << converted.out;
            continue;
        }
        // Exported again, every pixel is the template's: nothing was dithered or moved.
        ASSERT_EQ(run_tool(dir, {"export", c.raw, "back.png"}).exit_status, 0) << c.raw;
        const auto back = blackbox::read_image(dir.file("back.png"));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->rgb, png->rgb) << c.png;
    }
    // The divider that the browser draws over the bottom strip, at screen x 265, is
    // marked in its own colour 13 (63, 21, 63): column 264 of the strip.
    const std::string bottom = read_file(dir.file("text2.vga"));
    EXPECT_EQ(bottom[264], '\x0D');
    EXPECT_EQ(bottom[22 * 640 + 264], '\x0D');
    EXPECT_NE(bottom[263], '\x0D');

    const RunResult again = run_tool(dir, {"template", "t"});
    EXPECT_EQ(again.exit_status, 2);
    EXPECT_TRUE(contains(again.err, "--force")) << again.err;
}

// check, given a kiosk whose files are pictures of the wrong kind.
TEST(CheckCommand, NamesImageFilesLikelySizesRectanglesAndTheAdapter) {
    KioskDir dir;
    blackbox::write_sample_kiosk(dir);
    write_file(dir.file("p1.vga"), "\x89PNG\r\n\x1A\n" + std::string(100, '\0'));
    write_file(dir.file("p2.vga"), std::string(64000, '\x07'));
    std::string bmp = "BM" + std::string(4, '\0') + std::string(200, '\x01');
    bmp[2] = static_cast<char>(bmp.size());
    write_file(dir.file("p3.vga"), bmp);

    Strings arguments = {"check"};
    for (const std::string& a : blackbox::sample_arguments(0)) {
        arguments.push_back(a);
    }
    const RunResult run = run_tool(dir, arguments);
    EXPECT_EQ(run.exit_status, 2) << run.out;
    const std::string& out = run.out;
    EXPECT_TRUE(contains(out, "error: the picture 'p1.vga' is a PNG file, not a raw file")) << out;
    EXPECT_TRUE(contains(out, "'mv p1.vga p1.png && vgakiosk-tool convert p1.png p1.vga'")) << out;
    EXPECT_TRUE(contains(out, "'p3.vga' is a BMP file")) << out;
    EXPECT_TRUE(contains(out, "'p2.vga' is 64000 bytes, not 256000 (the size of a 320x200 "
                              "picture)"))
        << out;
    EXPECT_TRUE(contains(out, "adapter '0': note: on plain VGA the splash and every picture are "
                              "shown halved, 320x200"))
        << out;

    // Rectangles as the catalogue writes them, and screen pixels where they are meant.
    write_file(dir.file("image.txt"), "0\n110,236,145,266\np0.vga\n");
    const RunResult outside = run_tool(dir, {"check", "map.vga", "image.txt", "2x"});
    EXPECT_EQ(outside.exit_status, 2) << outside.out;
    EXPECT_TRUE(contains(outside.out, "the outline x 236-266, y 110-145 reaches outside the map"))
        << outside.out;
    EXPECT_TRUE(contains(outside.out, "adapter '2x': warning: the kiosk reads it as 2: ATI"))
        << outside.out;
    write_file(dir.file("image.txt"), "1\n40,40,80,80\np0.vga\n40,100,90,120\np1.vga\n");
    write_file(dir.file("p1.vga"), std::string(256000, '\0'));
    const RunResult shared = run_tool(dir, {"check", "map.vga", "image.txt"});
    EXPECT_TRUE(contains(shared.out, "the place (top 40, left 100, bottom 90, right 120) shares "
                                     "its top 40 with the place (top 40, left 40, bottom 80, "
                                     "right 80) of entry 0"))
        << shared.out;
    // Without the adapter argument nothing is said about it (colour 16 is reported
    // for every adapter that shows it, whichever is chosen).
    EXPECT_FALSE(contains(shared.out, "adapter '")) << shared.out;
}

} // namespace
