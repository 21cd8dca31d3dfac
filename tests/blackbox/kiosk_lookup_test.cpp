// Every tool that reads a kiosk finds its files as the kiosk does (case ignored, a
// backslash a directory), and unpack keeps every file: names beyond ASCII come back
// byte for byte, and files of one name in two directories stay two. Through the
// real vgakiosk-tool and vgakiosk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "blackbox/harness.h"

namespace blackbox {
namespace {

namespace fs = std::filesystem;

// Runs the tool on kiosks made in a KioskDir and judges it by exit status, output and the files
// left behind. One test upper-cases the demo's names and sends that kiosk through check, unpack,
// build and web with lower-case arguments. The other two unpack what write_kiosk makes; the first
// of them then edits the unpacked manifest and builds from it, so its steps depend on their order.
// valid_utf8 steps through the manifest from lead byte to lead byte.
bool valid_utf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        // A byte from 80 to C1, or from F5 up, gets length 0 and ends the check with false. So CAF
        // followed by a bare 0x82 fails at i = 3, while C3 A9, the é of UTF-8, counts as one step
        // of 2.
        const std::size_t length = b < 0x80                ? 1
                                   : b >= 0xC2 && b < 0xE0 ? 2
                                   : b >= 0xE0 && b < 0xF0 ? 3
                                   : b >= 0xF0 && b < 0xF5 ? 4
                                                           : 0;
        // The size check comes before the loop below because it keeps i + k inside the string when
        // a sequence is cut short at the end.
        if (length == 0 || i + length > s.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

// The demo kiosk with every file's name upper-cased, as a copy from a DOS disk has
// them; its catalogue and arguments name them in lower case.
void write_upper_case_demo(const KioskDir& work) {
    // A failed ASSERT returns from this helper alone and the calling test goes on, which is why
    // the test checks for CATALOGUE.TXT itself.
    ASSERT_EQ(0, run_tool(work, {"demo", work.path().string()}).exit_status);
    for (const auto& entry : fs::directory_iterator(work.file("kiosk"))) {
        std::string name = entry.path().filename().string();
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        // catalogue.txt becomes tmp-CATALOGUE.TXT here and loses the four characters of the prefix
        // in the second pass, so no single rename changes a name in case alone.
        fs::rename(entry.path(), work.file("kiosk") / ("tmp-" + name));
    }
    for (const auto& entry : fs::directory_iterator(work.file("kiosk"))) {
        fs::rename(entry.path(), work.file("kiosk") / entry.path().filename().string().substr(4));
    }
}

TEST(KioskLookup, EveryToolFindsTheFilesOfAnUpperCasedKioskAsTheKioskDoes) {
    KioskDir work;
    write_upper_case_demo(work);
    ASSERT_TRUE(fs::exists(work.file("kiosk/CATALOGUE.TXT")));
    // On a file system that ignores case the lower-case arguments below would be found whatever
    // the tool did, and the test would prove nothing.
    ASSERT_FALSE(fs::exists(work.file("kiosk/catalogue.txt")));

    const RunResult checked =
        run_tool(work, {"check", "--dir", "kiosk", "island.vga", "catalogue.txt", "1"});
    EXPECT_LE(checked.exit_status, 1) << checked.out << checked.err;
    EXPECT_EQ(std::string::npos, checked.out.find(": error:")) << checked.out;

    const RunResult unpacked =
        run_tool(work, {"unpack", "kiosk", "island.vga", "catalogue.txt", "unpacked"});
    EXPECT_EQ(0, unpacked.exit_status) << unpacked.out << unpacked.err;
    EXPECT_EQ(std::string::npos, unpacked.out.find("missing")) << unpacked.out;
    EXPECT_NE(std::string::npos, read_file(work.file("unpacked/PORT1.txt")).find_first_not_of("\n"))
        << "the text of PORT1 is kept";
    const RunResult built = run_tool(work, {"build", "--no-preview", "unpacked", "rebuilt"});
    ASSERT_EQ(0, built.exit_status) << built.out << built.err;
    EXPECT_EQ(read_file(work.file("kiosk/PORT1.TXT")), read_file(work.file("rebuilt/PORT1.txt")));

    KioskDir assets;
    for (const char* file :
         {"index.html", "kiosk.css", "kiosk.js", "icon.svg", "vgakiosk.js", "vgakiosk.wasm"}) {
        assets.write_text(file, "<title>vgakiosk</title>\n");
    }
    const RunResult web = run_tool(work, {"web", "--assets", assets.path().string(), "kiosk",
                                          "island.vga", "catalogue.txt", "1", "site"});
    ASSERT_EQ(0, web.exit_status) << web.out << web.err;
    const std::string config = read_file(work.file("site/kiosk.json"));
    // The quotes belong to what is searched for: the configuration must hold the whole name in
    // upper case, as it is on disk, though the arguments were given in lower case.
    for (const char* file :
         {"\"FIRST.VGA\"", "\"ISLAND.VGA\"", "\"CATALOGUE.TXT\"", "\"PORT1.TXT\""}) {
        EXPECT_NE(std::string::npos, config.find(file)) << file << " in " << config;
    }
    EXPECT_TRUE(fs::is_regular_file(work.file("site/kiosk/PORT1.TXT")));
}

// A raw kiosk of two places: a picture whose name has a letter of code page 437
// beyond ASCII, and two pictures of one name in two directories.
void write_kiosk(const fs::path& kiosk) {
    fs::create_directories(kiosk / "A");
    fs::create_directories(kiosk / "B");
    auto write = [&](const fs::path& name, const std::string& bytes) {
        // The stream is a temporary, closed at the end of the statement, so the bytes are written
        // before the tool runs. Binary mode keeps each \r\n as given.
        std::ofstream(kiosk / name, std::ios::binary) << bytes;
    };
    // The fill byte differs from file to file, so a picture written in place of another would not
    // compare equal.
    write("first.vga", std::string(256000, '\x20'));
    write("text1.vga", std::string(3900, '\x01'));
    write("text2.vga", std::string(19200, '\x02'));
    write("map.vga", std::string(65536, '\x03'));
    const std::string cafe = "CAF\x82.VGA"; // CAFé.VGA in code page 437
    write(cafe, std::string(256000, '\x30'));
    write("CAF\x82.txt", "Caf\x82 du Port\r\n");
    write("A/X.VGA", std::string(256000, '\x40'));
    write("A/X.txt", "Le premier\r\n");
    write("B/X.VGA", std::string(256000, '\x50'));
    write("B/X.txt", "Le second\r\n");
    // The leading 2 is the index of the last entry, not a count: three pairs of outline and
    // picture follow. The backslash in A\X.VGA stands for the directory A made above.
    write("catalogue.txt", "2\r\n40,20,80,60\r\n" + cafe +
                               "\r\n100,30,140,70\r\nA\\X.VGA\r\n"
                               "150,40,190,80\r\nB\\X.VGA\r\n");
}

TEST(KioskLookup, UnpackKeepsNamesBeyondAsciiAndFilesOfOneNameInTwoDirectories) {
    KioskDir work;
    write_kiosk(work.file("kiosk"));
    const RunResult unpacked =
        run_tool(work, {"unpack", "kiosk", "map.vga", "catalogue.txt", "unpacked"});
    EXPECT_EQ(1, unpacked.exit_status) << unpacked.out << unpacked.err;
    const std::string manifest = read_file(work.file("unpacked/kiosk.toml"));
    EXPECT_TRUE(valid_utf8(manifest)) << manifest;
    EXPECT_NE(std::string::npos, manifest.find("file = \"CAFé.VGA\"")) << manifest;
    // The two X.VGA stay two, each with its own text.
    EXPECT_TRUE(fs::is_regular_file(work.file("unpacked/A/X.VGA.png")));
    EXPECT_TRUE(fs::is_regular_file(work.file("unpacked/B/X.VGA.png")));
    EXPECT_EQ("Le premier\n", read_file(work.file("unpacked/A/X.txt")));
    EXPECT_EQ("Le second\n", read_file(work.file("unpacked/B/X.txt")));
    EXPECT_EQ("Café du Port\n", read_file(work.file("unpacked/CAFé.txt")));
    // A kiosk directory named in code page 437 gives a title in UTF-8.
    fs::copy(work.file("kiosk"),
             work.file("MUS\x90"
                       "E"),
             fs::copy_options::recursive);
    // The literal is split after \x90 because E is a hex digit and would be read as part of the
    // escape. The argument ends in a slash, and the title must still come from the directory's
    // name.
    ASSERT_EQ(1, run_tool(work, {"unpack",
                                 "MUS\x90"
                                 "E/",
                                 "map.vga", "catalogue.txt", "from-dos"})
                     .exit_status);
    EXPECT_EQ(0u, read_file(work.file("from-dos/kiosk.toml")).find("title = \"MUSÉE\"\n"));

    // A build cannot put pictures in directories: it says so, by name.
    EXPECT_NE(std::string::npos, unpacked.out.find("A\\X.VGA: a build cannot use this name"))
        << unpacked.out;

    // Without the directories, the build gives back the name byte for byte.
    std::string flat = manifest;
    // The manifest doubles the backslash, as a TOML string needs, so each name is 8 characters
    // there. With the 10 of file = "" and its newline, 18 characters go: the whole line. The line
    // for CAFé.VGA stays, as its name is what the build must give back.
    for (const char* dir : {"A\\\\X.VGA", "B\\\\X.VGA"}) {
        const std::size_t at = flat.find(std::string("file = \"") + dir + "\"\n");
        ASSERT_NE(std::string::npos, at) << dir << " in " << flat;
        flat.erase(at, std::string("file = \"\"\n").size() + std::string(dir).size());
    }
    std::ofstream(work.file("unpacked/kiosk.toml"), std::ios::binary) << flat;
    const RunResult built = run_tool(work, {"build", "--no-preview", "unpacked", "rebuilt"});
    ASSERT_LE(built.exit_status, 1) << built.out << built.err;
    EXPECT_EQ(read_file(work.file("kiosk/CAF\x82.VGA")),
              read_file(work.file("rebuilt/CAF\x82.VGA")));
    EXPECT_EQ(read_file(work.file("kiosk/CAF\x82.txt")),
              read_file(work.file("rebuilt/CAF\x82.txt")));
    // Position 0 ties down the start of the catalogue: the count, the first outline and the name
    // with its raw byte 0x82. The other two entries lost their names above and are not compared.
    EXPECT_EQ(
        0u,
        read_file(work.file("rebuilt/catalogue.txt")).find("2\r\n40,20,80,60\r\nCAF\x82.VGA\r\n"));
}

TEST(KioskLookup, UnpackNumbersASecondFileThatWouldGetTheSameSourceName) {
    KioskDir work;
    write_kiosk(work.file("kiosk"));
    std::ofstream(work.file("kiosk/catalogue.txt"), std::ios::binary)
        << "1\r\n40,20,80,60\r\nA\\X.VGA\r\n100,30,140,70\r\n..\\A\\X.VGA\r\n";
    fs::create_directories(work.file("A"));
    std::ofstream(work.file("A/X.VGA"), std::ios::binary) << std::string(256000, '\x60');
    std::ofstream(work.file("A/X.txt"), std::ios::binary) << "Dehors\r\n";
    const RunResult unpacked =
        run_tool(work, {"unpack", "kiosk", "map.vga", "catalogue.txt", "unpacked"});
    EXPECT_EQ(1, unpacked.exit_status) << unpacked.out << unpacked.err;
    // Without its '..' the second name would also give A/X.VGA.png, so it gets -2 before the
    // extension. Its text is numbered alike, and the two different texts show that neither
    // overwrote the other.
    EXPECT_NE(std::string::npos, unpacked.out.find("..\\A\\X.VGA: written as A/X-2.VGA.png"))
        << unpacked.out;
    EXPECT_EQ("Le premier\n", read_file(work.file("unpacked/A/X.txt")));
    EXPECT_EQ("Dehors\n", read_file(work.file("unpacked/A/X-2.txt")));
}

} // namespace
} // namespace blackbox
