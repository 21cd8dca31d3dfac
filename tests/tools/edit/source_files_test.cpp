// The editor reads and writes only inside the source folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "edit/source_files.h"
#include "support/tool_error.h"
#include "tools/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Builds a real source folder beside an outside one. Names given to read_in_folder and
// write_in_folder must stay inside the folder, safe_photo_name turns an uploaded name into a plain
// one, and add_photo picks a name not yet taken. Files are read back afterwards to show that a
// refused or diverted write left them as they were.
TEST(SourceFiles, NamesThatLeadOutAreRefused) {
    tool_tests::TempDir dir;
    fs::create_directories(dir.file("source/photos"));
    fs::create_directories(dir.file("outside"));
    dir.write("outside/secret.txt", "secret");
    dir.write("source/photos/a.png", "a");
    fs::create_directory_symlink("../outside", dir.file("source/linked"));
    fs::create_symlink("../../outside/secret.txt", dir.file("source/photos/secret.png"));
    const fs::path source = dir.file("source");
    // photos//a.png and ./photos/a.png would reach a file inside the folder and are still refused.
    // The explicit length 13 keeps the zero byte, without which the name would end at photos/a.
    const std::string names[] = {"../outside/secret.txt",
                                 "/etc/passwd",
                                 "photos/../../outside/secret.txt",
                                 "linked/secret.txt",
                                 "photos/secret.png",
                                 "",
                                 "photos//a.png",
                                 "./photos/a.png",
                                 "photos\\a.png",
                                 std::string("photos/a\0.png", 13)};
    for (const std::string& name : names) {
        EXPECT_THROW(tool::read_in_folder(source, name), tool::ToolError) << name;
        EXPECT_THROW(tool::write_in_folder(source, name, "x"), tool::ToolError) << name;
    }
    EXPECT_EQ(tool::read_whole_file(dir.file("outside/secret.txt")), "secret");
    EXPECT_EQ(tool::read_in_folder(source, "photos/a.png"), "a");
}

TEST(SourceFiles, UploadNamesAreMadeSafe) {
    // Only the part after the last slash of either kind counts, and the extension comes from the
    // argument: passwd becomes passwd.jpg, and .jpeg becomes .jpg.
    const std::pair<std::string, std::string> cases[] = {
        {"Harbour.JPG", "harbour.jpg"},
        {"../../etc/passwd", "passwd.jpg"},
        {"C:\\Users\\me\\Quay at dusk.jpeg", "quay-at-dusk.jpg"},
        {".hidden.jpg", "hidden.jpg"},
        {"Genève.jpg", "gen-ve.jpg"},
        {"", "photo.jpg"},
    };
    for (const auto& [given, safe] : cases) {
        EXPECT_EQ(tool::safe_photo_name(given, ".jpg"), safe) << given;
    }
}

TEST(SourceFiles, APhotoNeverReplacesAFileOrFollowsALink) {
    tool_tests::TempDir dir;
    fs::create_directories(dir.file("source/photos"));
    dir.write("outside.png", "theirs");
    dir.write("source/photos/quay.png", "mine");
    // The link already takes the name quay-2.png, so the numbering goes on to quay-3.png and
    // nothing is written through the link.
    fs::create_symlink(dir.file("outside.png"), dir.file("source/photos/quay-2.png"));
    EXPECT_EQ(tool::add_photo(dir.file("source"), "quay.png", "new"), "photos/quay-3.png");
    EXPECT_EQ(tool::read_whole_file(dir.file("source/photos/quay.png")), "mine");
    EXPECT_EQ(tool::read_whole_file(dir.file("outside.png")), "theirs");
    EXPECT_EQ(tool::read_whole_file(dir.file("source/photos/quay-3.png")), "new");
}

} // namespace
