/*
 * Exercises the platform's file layer against real files in a temporary directory: text and binary
 * reading, refused opens, closing every stream at once, and finding files by DOS rules. One
 * fixture supplies the directory and helpers that write a file or read it back line by line; a
 * second builds on it with a set of awkward names. Those names include several that differ only in
 * case, so the temporary directory must be on a case-sensitive file system.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dos_names.h"
#include "platform/files.h"
#include "support/test_host.h"

namespace {

namespace fs = std::filesystem;

// Each test starts from a reset machine, with no stream open, and an empty directory of its own to
// write in.
class Files : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::fresh_machine();
        directory_ = fs::temp_directory_path() / ("vgakiosk-files-" + std::to_string(getpid()));
        fs::create_directories(directory_);
    }
    void TearDown() override {
        // Some tests leave streams open; they are closed here before their files are removed.
        pc::file_close_all();
        fs::remove_all(directory_);
    }
    std::string write(const std::string& name, const std::string& bytes) {
        const fs::path path = directory_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    // Reads the whole file through file_gets with a buffer of exactly size bytes, so the lines
    // come back cut where that limit cuts them, with their newlines kept.
    std::vector<std::string> text_lines(const std::string& path, int size) {
        pc::File* file = pc::file_open(path.c_str(), true);
        // ASSERT_NE returns without a value and so cannot be used in a function that returns one.
        EXPECT_NE(nullptr, file);
        std::vector<std::string> lines;
        std::vector<char> buffer(size);
        while (pc::file_gets(buffer.data(), size, file) != nullptr) {
            lines.emplace_back(buffer.data());
        }
        pc::file_close(file);
        return lines;
    }
    fs::path directory_;
};

TEST_F(Files, TextStreamsReadAsDosReadThem) {
    struct Case {
        std::string bytes;
        int size; // as fgets takes it: at most size - 1 characters a read
        std::vector<std::string> lines;
    };
    // With size 4 a read holds three characters and the terminator, so abcdefgh comes back as abc,
    // def and gh with the newline. In the last case CR LF has become one newline before the limit
    // is applied, so the second read gives just that newline. The literal with Ctrl-Z is split
    // because a hex escape would otherwise take the following e as another digit.
    const Case cases[] = {
        {"one\r\ntwo\r\n", 80, {"one\n", "two\n"}},
        {"one\ntwo", 80, {"one\n", "two"}},
        {"a\rb\r\n", 80, {"a\rb\n"}},          // a lone carriage return is kept
        {"one\r\n\x1Atwo\r\n", 80, {"one\n"}}, // Ctrl-Z ends the file
        {"on\x1A"
         "e\n",
         80,
         {"on"}},
        {"", 80, {}},
        {"abcdefgh\n", 4, {"abc", "def", "gh\n"}},
        {"abc\r\n", 4, {"abc", "\n"}}, // CR LF is one character
    };
    for (const Case& c : cases) {
        const std::string path = write("text.txt", c.bytes);
        EXPECT_EQ(c.lines, text_lines(path, c.size)) << "bytes: " << c.bytes;
    }
}

TEST_F(Files, BinaryStreamsKeepEveryByte) {
    // The length is given because the test counts bytes, and the literal is split so that the b is
    // not read as part of the hex escape.
    const std::string path = write("raw", std::string("a\r\n\x1A"
                                                      "b",
                                                      5));
    pc::File* file = pc::file_open(path.c_str(), false);
    ASSERT_NE(nullptr, file);
    char buffer[8] = {};
    // Eight bytes are asked for and five returned: the count is what was really read. The carriage
    // return and Ctrl-Z, which a text stream would drop or stop at, are among them.
    EXPECT_EQ(5u, pc::file_read(file, buffer, sizeof buffer));
    EXPECT_EQ(std::string("a\r\n\x1A"
                          "b",
                          5),
              std::string(buffer, 5));
}

TEST_F(Files, MissingFilesAndDirectoriesCannotBeOpened) {
    EXPECT_EQ(nullptr, pc::file_open((directory_ / "missing").c_str(), false));
    // On Linux fopen accepts a directory for reading, so a null result here is not something the C
    // library gives by itself.
    EXPECT_EQ(nullptr, pc::file_open(directory_.c_str(), false));
    EXPECT_EQ(nullptr, pc::file_open("", true));
    EXPECT_EQ(0u, pc::open_files());
}

// The returned streams are dropped on purpose, since closing them must not depend on the caller
// still having them. Two opens of one file count as two streams.
TEST_F(Files, CloseAllClosesEveryOpenStream) {
    const std::string path = write("a", "x");
    pc::file_open(path.c_str(), false);
    pc::file_open(path.c_str(), true);
    EXPECT_EQ(2u, pc::open_files());
    pc::file_close_all();
    EXPECT_EQ(0u, pc::open_files());
}

// A kiosk copied from DOS: names in either case, pictures in a subdirectory, and
// names that differ only in case, which DOS could not have held side by side.
class DosNames : public Files {
  protected:
    void SetUp() override {
        // The base set-up has to run first: write needs the directory that it creates.
        Files::SetUp();
        write("FIRST.VGA", "splash");
        write("pic01.vga", "picture");
        fs::create_directories(directory_ / "PICS");
        write("PICS/PIC01.VGA", "in pics");
        write("DUP.TXT", "1");
        write("Dup.txt", "2");
        write("dup.txt", "3");
        write("SUB", "a file, not a directory");
        fs::create_directories(directory_ / "sub");
        write("sub/a.txt", "in sub");
        // On Linux a backslash and a colon are ordinary characters in a file name, so this name
        // and the next are single files in the top directory.
        write("odd\\name.txt", "a backslash in its own name");
        write("c:first.vga", "a colon in its own name");
    }
};

TEST_F(DosNames, FoundAsDosFindsThem) {
    struct Case {
        const char* name;
        const char* found; // relative to the directory; "" when not found
        std::vector<std::string> passed_over;
    };
    // An exact name wins outright, so dup.txt passes nothing over. dUp.TxT matches three files and
    // none exactly; the first in byte order, DUP.TXT, is taken and the other two are reported in
    // that order. A drive prefix finds nothing unless a file bears that exact name: c:first.vga is
    // found, while C:first.vga is not even matched to it by case.
    const Case cases[] = {
        {"FIRST.VGA", "FIRST.VGA", {}},
        {"first.vga", "FIRST.VGA", {}},
        {"PIC01.VGA", "pic01.vga", {}},
        {"pics\\pic01.vga", "PICS/PIC01.VGA", {}},
        {"PICS\\PIC01.VGA", "PICS/PIC01.VGA", {}},
        {"Pics/Pic01.Vga", "PICS/PIC01.VGA", {}},
        {".\\first.vga", "./FIRST.VGA", {}},
        {"dup.txt", "dup.txt", {}},
        {"dUp.TxT", "DUP.TXT", {"Dup.txt", "dup.txt"}},
        {"Sub\\A.TXT", "sub/a.txt", {}}, // a file cannot be a directory on the way
        {"C:\\PICS\\PIC01.VGA", "", {}},
        {"C:first.vga", "", {}},
        {"c:first.vga", "c:first.vga", {}}, // the name as given comes first
        {"odd\\name.txt", "odd\\name.txt", {}},
        {"missing.vga", "", {}},
        {"first.vga\\pic01.vga", "", {}},
        {"", "", {}},
    };
    const std::string base = directory_.string();
    for (const Case& c : cases) {
        const pc::DosLookup found = pc::look_up_as_dos(c.name, base);
        // An empty path is the lookup's answer for a name not found.
        const std::string expected = *c.found == '\0' ? "" : base + "/" + c.found;
        EXPECT_EQ(found.path, expected) << c.name;
        std::vector<std::string> passed_over;
        for (const std::string& p : c.passed_over) {
            passed_over.push_back(base + "/" + p);
        }
        EXPECT_EQ(found.passed_over, passed_over) << c.name;
    }
}

TEST_F(DosNames, OpenedUnderAnyCaseAndWithBackslashes) {
    // Only the last part of this path needs translating: the real directory is followed by a
    // backslash and the wrong case, which must lead to PICS/PIC01.VGA.
    const std::string upper = (directory_ / "pics\\PIC01.vga").string();
    pc::File* file = pc::file_open(upper.c_str(), false);
    ASSERT_NE(nullptr, file);
    char buffer[16] = {};
    EXPECT_EQ(7u, pc::file_read(file, buffer, sizeof buffer));
    // The buffer starts as zeros and the file fills 7 of its 16 bytes, so the text is terminated.
    EXPECT_EQ(std::string("in pics"), std::string(buffer));
    EXPECT_EQ(nullptr, pc::file_open("C:\\FIRST.VGA", false));
}

} // namespace
