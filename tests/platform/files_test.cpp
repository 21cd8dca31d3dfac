#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/test_host.h"

namespace {

namespace fs = std::filesystem;

class Files : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::fresh_machine();
        directory_ = fs::temp_directory_path() / ("vgakiosk-files-" + std::to_string(getpid()));
        fs::create_directories(directory_);
    }
    void TearDown() override {
        pc::file_close_all();
        fs::remove_all(directory_);
    }
    std::string write(const std::string& name, const std::string& bytes) {
        const fs::path path = directory_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    std::vector<std::string> text_lines(const std::string& path, int size) {
        pc::File* file = pc::file_open(path.c_str(), true);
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
    const std::string path = write("raw", std::string("a\r\n\x1A"
                                                      "b",
                                                      5));
    pc::File* file = pc::file_open(path.c_str(), false);
    ASSERT_NE(nullptr, file);
    char buffer[8] = {};
    EXPECT_EQ(5u, pc::file_read(file, buffer, sizeof buffer));
    EXPECT_EQ(std::string("a\r\n\x1A"
                          "b",
                          5),
              std::string(buffer, 5));
}

TEST_F(Files, MissingFilesAndDirectoriesCannotBeOpened) {
    EXPECT_EQ(nullptr, pc::file_open((directory_ / "missing").c_str(), false));
    EXPECT_EQ(nullptr, pc::file_open(directory_.c_str(), false));
    EXPECT_EQ(nullptr, pc::file_open("", true));
    EXPECT_EQ(0u, pc::open_files());
}

TEST_F(Files, CloseAllClosesEveryOpenStream) {
    const std::string path = write("a", "x");
    pc::file_open(path.c_str(), false);
    pc::file_open(path.c_str(), true);
    EXPECT_EQ(2u, pc::open_files());
    pc::file_close_all();
    EXPECT_EQ(0u, pc::open_files());
}

} // namespace
