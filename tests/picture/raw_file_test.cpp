// Row image allocation and the raw file reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "picture/raw_file.h"
#include "picture/row_image.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "support/test_host.h"

namespace {

namespace fs = std::filesystem;

// Byte i of a test file: not periodic in any of the widths read.
std::uint8_t file_byte(std::size_t i) {
    // The result runs from 1 to 253, so a byte taken from a file is never the 0 that a load puts
    // past the end of a short file. With i * 7 alone the sequence would repeat every 253 bytes; i
    // / 251 shifts it, so byte 0 is 1 but byte 253 is 1 + 1772 % 253 = 2.
    return static_cast<std::uint8_t>(1 + (i * 7 + i / 251) % 253);
}

// Not zero, so a byte that a load left alone can be told from one it filled with zero.
constexpr std::uint8_t UNTOUCHED = 0xEE;

// Gives each test a reset machine, a directory of its own and a full-size image whose bytes all
// hold UNTOUCHED, so whatever a load writes, or wrongly writes, shows up in a comparison of the
// whole image.
class RawFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // The reset comes before the allocation, since it also disarms any allocation failure that
        // an earlier test left armed.
        testing_support::fresh_machine();
        // The process id keeps test processes that run at the same time out of each other's
        // directories.
        directory_ = fs::temp_directory_path() / ("vgakiosk-raw-" + std::to_string(getpid()));
        fs::create_directories(directory_);
        // The image is allocated at a different site from the loader's scratch row. Failures are
        // counted per site, so arming scratch_row in a test counts the loader's allocations and
        // not these.
        image_ = alloc_rows(PICTURE_ROWS, PICTURE_WIDTH, pc::AllocSite::picture_buffer);
        ASSERT_NE(nullptr, image_);
        fill(UNTOUCHED);
    }
    void TearDown() override {
        free_rows(image_, PICTURE_ROWS);
        fs::remove_all(directory_);
    }

    // Writing to a name already used truncates the old file, which lets the loops below reuse one
    // name with different lengths. The stream is a temporary that closes at the end of its
    // statement, so the bytes are on disk before the path is returned.
    std::string write(const std::string& name, std::size_t bytes) {
        std::string content(bytes, '\0');
        for (std::size_t i = 0; i < bytes; ++i) {
            content[i] = static_cast<char>(file_byte(i));
        }
        const fs::path path = directory_ / name;
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }
    // No test writes this name, so the path stays one that cannot be opened.
    std::string missing() const { return (directory_ / "missing.vga").string(); }

    void fill(std::uint8_t value) {
        for (int r = 0; r < PICTURE_ROWS; ++r) {
            // Each row is a separate allocation, so the image cannot be filled with one run across
            // all rows.
            std::fill_n(image_[r], PICTURE_WIDTH, value);
        }
    }
    // Joins the rows into one block in which byte b of row r stands at r * PICTURE_WIDTH + b, so
    // two states of the image can be compared with a single equality.
    std::vector<std::uint8_t> snapshot() const {
        std::vector<std::uint8_t> bytes;
        for (int r = 0; r < PICTURE_ROWS; ++r) {
            bytes.insert(bytes.end(), image_[r], image_[r] + PICTURE_WIDTH);
        }
        return bytes;
    }

    fs::path directory_;
    RowImage image_ = nullptr;
};

// Several cases break more than one rule at once, and the code returned shows which check came
// first: the image (-1), then width and end row (-21), then first row and column (-22), then
// opening the file (-300), and last whether there are rows to read (0).
TEST_F(RawFile, ArgumentsAreTestedInOrderBeforeTheFileIsOpened) {
    const std::string present = write("present.vga", 640 * 400);
    struct Case {
        const char* what;
        bool image;
        bool file;
        std::int16_t first_row, first_column, end_row, width;
        std::int16_t code;
    };
    // The range 5 to 5 appears twice: with the file missing it gives -300 and with the file
    // present 0, so an empty range does not spare the caller the open error.
    const Case cases[] = {
        {"no image before everything", false, false, -1, -1, -1, -1, -1},
        {"negative width before negative first row", true, false, -1, -1, 10, -1, -21},
        {"negative end row", true, true, 0, 0, -1, 640, -21},
        {"negative first row before the missing file", true, false, -1, 0, 10, 640, -22},
        {"negative first column", true, true, 0, -1, 10, 640, -22},
        {"missing file", true, false, 0, 0, 10, 640, -300},
        {"missing file even when nothing is to be read", true, false, 5, 0, 5, 640, -300},
        {"nothing to read", true, true, 5, 0, 5, 640, 0},
        {"first row past the end row", true, true, 9, 0, 5, 640, 0},
    };
    for (const Case& c : cases) {
        // Counted after the fixture has allocated its image, so equality afterwards means that the
        // call gave back whatever it took.
        const auto before = pc::live_allocations();
        // The string from missing() is a temporary, but it lives until the whole expression ends,
        // so its c_str() stays valid during the call.
        EXPECT_EQ(c.code, load_raw_rows(c.file ? present.c_str() : missing().c_str(),
                                        c.image ? image_ : nullptr, c.first_row, c.first_column,
                                        c.end_row, c.width))
            << c.what;
        EXPECT_EQ(std::vector<std::uint8_t>(640 * 400, UNTOUCHED), snapshot()) << c.what;
        EXPECT_EQ(0u, pc::open_files()) << c.what;
        EXPECT_EQ(before, pc::live_allocations()) << c.what;
    }
}

TEST_F(RawFile, AScratchRowThatCannotBeAllocatedGivesMinus10WithTheFileClosed) {
    const std::string path = write("first.vga", 640 * 400);
    const auto before = pc::live_allocations();
    // The count starts at 1, so this fails the very next allocation at the site.
    pc::fail_allocation(pc::AllocSite::scratch_row, 1);
    EXPECT_EQ(-10, load_raw_rows(path.c_str(), image_, 0, 0, 400, 640));
    EXPECT_EQ(0u, pc::open_files());
    EXPECT_EQ(before, pc::live_allocations());
    // The untouched image shows that the scratch row is requested before anything is stored in the
    // picture.
    EXPECT_EQ(std::vector<std::uint8_t>(640 * 400, UNTOUCHED), snapshot());
}

TEST_F(RawFile, OneScratchRowServesAWholeLoad) {
    const std::string path = write("first.vga", 640 * 400);
    // Arming the second allocation counts them: if one load took two scratch rows, the first call
    // would fail. It returns 0 and the next call meets the failure, so each load takes exactly
    // one.
    pc::fail_allocation(pc::AllocSite::scratch_row, 2);
    EXPECT_EQ(0, load_raw_rows(path.c_str(), image_, 0, 0, 400, 640));
    EXPECT_EQ(-10, load_raw_rows(path.c_str(), image_, 0, 0, 400, 640));
}

// Files as the program reads them: only rows first_row .. end_row - 1 and, in each,
// bytes first_column .. first_column + width - 1 change; the rest keeps what it held.
TEST_F(RawFile, FillsExactlyTheRectangleAskedFor) {
    struct Case {
        const char* what;
        std::size_t file_bytes;
        std::int16_t first_row, first_column, end_row, width;
    };
    // Four of the files hold exactly rows times width bytes, such as 30 * 130 = 3900. The
    // 70000-byte map has 4464 bytes more than the 256 * 256 asked for, and they must be ignored.
    // The last case uses 3 * 4 = 12 of its 40 bytes. 65536 is one more than a 16-bit count can
    // hold.
    const Case cases[] = {
        {"first.vga", 256000, 0, 0, 400, 640},
        {"text1.vga", 3900, 0, 0, 30, 130},
        {"text2.vga", 19200, 0, 0, 30, 640},
        {"map of exactly 65536 bytes", 65536, 0, 0, 256, 256},
        {"map of 70000 bytes", 70000, 0, 0, 256, 256},
        {"placed away from the corner", 40, 10, 5, 13, 4},
    };
    for (const Case& c : cases) {
        // Without this, bytes from the case before would look like writes outside the rectangle.
        fill(UNTOUCHED);
        const std::string path = write("file.vga", c.file_bytes);
        ASSERT_EQ(
            0, load_raw_rows(path.c_str(), image_, c.first_row, c.first_column, c.end_row, c.width))
            << c.what;
        for (int r = 0; r < PICTURE_ROWS; ++r) {
            for (int b = 0; b < PICTURE_WIDTH; ++b) {
                const bool inside = r >= c.first_row && r < c.end_row && b >= c.first_column &&
                                    b < c.first_column + c.width;
                // The file is packed, with each row following the last at the load's width and not
                // the image's. For the case at row 10, column 5, width 4, row 11 byte 6 comes from
                // offset 1 * 4 + 1 = 5. Outside the rectangle the offset has no meaning and is not
                // used.
                const std::size_t offset =
                    static_cast<std::size_t>(r - c.first_row) * c.width + (b - c.first_column);
                ASSERT_EQ(inside ? file_byte(offset) : UNTOUCHED, image_[r][b])
                    << c.what << ": row " << r << " byte " << b;
            }
        }
        EXPECT_EQ(0u, pc::open_files());
    }
}

TEST_F(RawFile, TextOneOverTheSplashChangesOnlyItsOwnCorner) {
    const std::string first = write("first.vga", 256000);
    ASSERT_EQ(0, load_raw_rows(first.c_str(), image_, 0, 0, 400, 640));
    // The expectation starts from the splash as loaded, so any byte the second load changes beyond
    // its 30 rows of 130 fails the comparison.
    std::vector<std::uint8_t> expected = snapshot();
    const std::string text1 = write("text1.vga", 3900);
    ASSERT_EQ(0, load_raw_rows(text1.c_str(), image_, 0, 0, 30, 130));
    for (int r = 0; r < 30; ++r) {
        for (int b = 0; b < 130; ++b) {
            // The two strides differ: the start of row 1 is byte 640 of the image but byte 130 of
            // the file.
            expected[r * 640 + b] = file_byte(r * 130 + b);
        }
    }
    EXPECT_EQ(expected, snapshot());
}

TEST_F(RawFile, BytesPastTheEndOfAShortFileBecomeZero) {
    struct Case {
        const char* what;
        std::size_t file_bytes;
        std::int16_t end_row;
    };
    // 1000 bytes fill row 0 and 360 bytes of row 1; the rest of row 1 and rows 2 and 3 become
    // zero, and row 4 is left alone. 200000 bytes are 312 whole rows and 320 bytes of row 312, so
    // rows 313 to 399 become zero.
    const Case cases[] = {
        {"one row and 360 bytes of the next", 1000, 4},
        {"an empty file", 0, 3},
        {"a picture that ends in its last rows", 200000, 400},
    };
    for (const Case& c : cases) {
        fill(UNTOUCHED);
        const std::string path = write("short.vga", c.file_bytes);
        // A file that is too short is not an error: the load still returns 0.
        ASSERT_EQ(0, load_raw_rows(path.c_str(), image_, 0, 0, c.end_row, 640)) << c.what;
        for (int r = 0; r < PICTURE_ROWS; ++r) {
            for (int b = 0; b < PICTURE_WIDTH; ++b) {
                const std::size_t offset = static_cast<std::size_t>(r) * 640 + b;
                // The end row is tested first, because zero filling stops there: rows from end_row
                // on keep their old bytes however short the file is.
                const std::uint8_t expected = r >= c.end_row          ? UNTOUCHED
                                              : offset < c.file_bytes ? file_byte(offset)
                                                                      : 0;
                ASSERT_EQ(expected, image_[r][b]) << c.what << ": row " << r << " byte " << b;
            }
        }
        EXPECT_EQ(0u, pc::open_files());
    }
}

TEST(RowImage, AFailedAllocationLeavesNothingAllocated) {
    struct Case {
        const char* what;
        unsigned failing; // at the site: 1 the table, then each row
        bool records;
    };
    // Allocation 401 is the last row of 400, since the table itself is the first. By then the
    // table and 399 rows exist and all of them have to be given back.
    const Case cases[] = {
        {"rows: the table", 1, false},   {"rows: row 0", 2, false},
        {"rows: row 200", 201, false},   {"rows: the last row", 401, false},
        {"records: the table", 1, true}, {"records: row 200", 201, true},
    };
    for (const Case& c : cases) {
        // Each case starts from a reset so that the count of allocations at the site begins again.
        testing_support::fresh_machine();
        const auto before = pc::live_allocations();
        pc::fail_allocation(pc::AllocSite::picture_buffer, c.failing);
        if (c.records) {
            EXPECT_EQ(nullptr, alloc_records(400, 5, pc::AllocSite::picture_buffer)) << c.what;
        } else {
            EXPECT_EQ(nullptr, alloc_rows(400, 640, pc::AllocSite::picture_buffer)) << c.what;
        }
        EXPECT_EQ(before, pc::live_allocations()) << c.what;
    }
}

TEST(RowImage, EveryRowIsItsOwnAllocationAndFreeingReleasesThemAll) {
    testing_support::fresh_machine();
    const auto before = pc::live_allocations();
    RowImage rows = alloc_rows(400, 640, pc::AllocSite::picture_buffer);
    RecordTable records = alloc_records(3, 5, pc::AllocSite::catalogue);
    ASSERT_NE(nullptr, rows);
    ASSERT_NE(nullptr, records);
    // 400 rows and their table make 401 allocations; 3 records and their table make 4.
    EXPECT_EQ(before + 401 + 4, pc::live_allocations());
    std::fill_n(rows[399], 640, 7); // each row really holds its width
    std::fill_n(records[2], 5, std::int16_t{-1});
    // The freeing calls take the same row counts as the allocations, since the tables are plain
    // pointers that carry no length.
    free_rows(rows, 400);
    free_records(records, 3);
    EXPECT_EQ(before, pc::live_allocations());
}

} // namespace
