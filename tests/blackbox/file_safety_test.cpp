// vgakiosk-tool never loses what it is given: a damaged photograph is an error that
// names it, not a grey picture; an output that is the input, or a file of another
// kind, is not overwritten; a rewrite keeps the file's mode and its symlink.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "blackbox/harness.h"
#include "blackbox/sample_kiosk.h"
#include "blackbox/tool_run.h"
#include "tools/image/exif_jpeg.h"

namespace {

using blackbox::contains;
using blackbox::KioskDir;
using blackbox::read_file;
using blackbox::run_tool;
using blackbox::RunResult;
using blackbox::write_file;
using Strings = std::vector<std::string>;
namespace fs = std::filesystem;

// A 640x400 PNG made by the tool itself from a sample picture.
void write_png(const KioskDir& dir, const std::string& name) {
    dir.write_bytes("source.vga", blackbox::sample_picture(3));
    ASSERT_EQ(run_tool(dir, {"export", "source.vga", name}).exit_status, 0);
    fs::remove(dir.file("source.vga"));
}

TEST(DamagedImages, AreErrorsThatNameTheFile) {
    KioskDir dir;
    tool_tests::write_exif_jpeg(dir.file("good.jpg").string(), 96, 64, {},
                                [](int row) { return static_cast<unsigned char>(row * 4); });
    write_png(dir, "good.png");
    const std::string jpeg = read_file(dir.file("good.jpg"));
    const std::string png = read_file(dir.file("good.png"));
    std::string corrupt_jpeg = jpeg;
    for (std::size_t i = jpeg.size() / 2; i < jpeg.size() / 2 + 16; ++i) {
        corrupt_jpeg[i] = static_cast<char>(0xFF);
    }
    std::string corrupt_png = png;
    corrupt_png[png.size() / 2] = static_cast<char>(corrupt_png[png.size() / 2] ^ 0x55);
    const std::pair<const char*, std::string> cases[] = {
        {"truncated.jpg", jpeg.substr(0, jpeg.size() * 2 / 3)},
        {"corrupt.jpg", corrupt_jpeg},
        {"truncated.png", png.substr(0, png.size() / 2)},
        {"corrupt.png", corrupt_png},
    };
    for (const auto& [name, bytes] : cases) {
        write_file(dir.file(name), bytes);
        const RunResult run = run_tool(dir, {"convert", name, "out.vga"});
        EXPECT_EQ(run.exit_status, 2) << name << "\n" << run.out << run.err;
        EXPECT_TRUE(contains(run.err, name)) << name << ": " << run.err;
        EXPECT_FALSE(fs::exists(dir.file("out.vga"))) << name;
    }
    for (const char* good : {"good.jpg", "good.png"}) {
        const RunResult run = run_tool(dir, {"convert", good, "out.vga"});
        EXPECT_EQ(run.exit_status, 0) << good << "\n" << run.err;
    }
}

// What an output names is left as it was: the input itself, by any name, and a file
// that is not of the kind being written, unless --force is given.
// An input that never ends (a device) is refused at a size no kiosk input comes near,
// not read until memory runs out.
TEST(Inputs, ThatNeverEndAreRefused) {
    KioskDir dir;
    for (const Strings& command : {
             Strings{"export", "--size", "640x400", "/dev/zero", "out.png"},
             Strings{"convert", "/dev/zero", "out.vga"},
             Strings{"text", "/dev/zero", "out.txt"},
         }) {
        const RunResult run = run_tool(dir, command);
        EXPECT_FALSE(run.timed_out) << command[0];
        EXPECT_EQ(run.exit_status, 2) << command[0] << "\n" << run.out << run.err;
        EXPECT_TRUE(contains(run.err, "/dev/zero: not read: it holds more than 256 MB"))
            << command[0] << ": " << run.err;
    }
}

TEST(Outputs, NeverDestroyTheInputOrAFileOfAnotherKind) {
    KioskDir dir;
    write_png(dir, "photo.png");
    dir.write_bytes("PIC.VGA", blackbox::sample_picture(5));
    fs::create_symlink("photo.png", dir.file("link.png"));
    fs::create_hard_link(dir.file("photo.png"), dir.file("hard.png"));
    dir.write_text("notes.txt", "Notes of the kiosk's keeper\n");
    struct Case {
        Strings arguments;
        const char* kept;
        const char* says;
    };
    const Case cases[] = {
        {{"convert", "photo.png", "photo.png"}, "photo.png", "is the input"},
        {{"convert", "photo.png", "link.png"}, "photo.png", "is the input"},
        {{"convert", "link.png", "hard.png"}, "photo.png", "is the input"},
        {{"export", "PIC.VGA", "PIC.VGA"}, "PIC.VGA", "is the input"},
        {{"convert", "photo.png", "notes.txt"}, "notes.txt", "--force"},
        {{"convert", "--kind", "map", "photo.png", "PIC.VGA"}, "PIC.VGA", "--force"},
        {{"export", "PIC.VGA", "notes.txt"}, "notes.txt", "--force"},
    };
    for (const Case& c : cases) {
        const std::string before = read_file(dir.file(c.kept));
        const RunResult run = run_tool(dir, c.arguments);
        EXPECT_EQ(run.exit_status, 2) << c.arguments[2] << " " << c.arguments.back();
        EXPECT_TRUE(contains(run.err, c.says)) << run.err;
        EXPECT_TRUE(read_file(dir.file(c.kept)) == before) << c.kept << " changed";
    }
    EXPECT_TRUE(fs::is_symlink(dir.file("link.png")));

    // A raw file of the kind is replaced, and --force replaces any file.
    EXPECT_EQ(run_tool(dir, {"convert", "photo.png", "PIC.VGA"}).exit_status, 0);
    EXPECT_EQ(run_tool(dir, {"convert", "--force", "photo.png", "notes.txt"}).exit_status, 0);
    EXPECT_EQ(fs::file_size(dir.file("notes.txt")), 256000u);
}

TEST(Outputs, ARewriteKeepsTheModeAndTheSymlink) {
    KioskDir dir;
    write_png(dir, "photo.png");
    dir.write_bytes("PIC.VGA", blackbox::sample_picture(5));
    ::chmod(dir.file("PIC.VGA").c_str(), 0640);
    ASSERT_EQ(run_tool(dir, {"convert", "photo.png", "PIC.VGA"}).exit_status, 0);
    struct stat status {};
    ASSERT_EQ(::stat(dir.file("PIC.VGA").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);

    fs::create_directory(dir.file("texts"));
    dir.write_text("texts/harbour.txt", "Caf\xC3\xA9\n");
    ::chmod(dir.file("texts/harbour.txt").c_str(), 0600);
    fs::create_symlink("texts/harbour.txt", dir.file("PIC.txt"));
    const RunResult text = run_tool(dir, {"text", "PIC.txt"});
    ASSERT_EQ(text.exit_status, 0) << text.out << text.err;
    EXPECT_TRUE(fs::is_symlink(dir.file("PIC.txt")));
    EXPECT_EQ(read_file(dir.file("texts/harbour.txt")), "Caf\x82\r\n");
    ASSERT_EQ(::stat(dir.file("texts/harbour.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
}

} // namespace
