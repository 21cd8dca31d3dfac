// Loading the catalogue file: entries, names, and the files that end the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "picture/catalogue.h"
#include "picture/file_notes.h"
#include "picture/row_image.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "support/catalogue_release.h"
#include "support/test_host.h"

namespace {

namespace fs = std::filesystem;

// A flat copy of one loaded entry, with the name held as a string, so that whole catalogues
// compare and print as vectors. The fields stand in the order of the rectangle line.
struct Entry {
    std::int16_t top, left, bottom, right;
    std::string name; // as stored, line end included
    bool operator==(const Entry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Entry& e) {
    return out << "{" << e.top << "," << e.left << "," << e.bottom << "," << e.right << " \""
               << e.name << "\"}";
}

class CatalogueFile : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::fresh_machine();
        catalogue = Catalogue{};
        // The process id keeps test programs running at the same time apart; tests within one
        // process reuse the directory after TearDown has removed it.
        directory_ = fs::temp_directory_path() / ("vgakiosk-cat-" + std::to_string(getpid()));
        fs::create_directories(directory_);
    }
    void TearDown() override {
        release();
        fs::remove_all(directory_);
    }

    // The loader never frees its tables; the tests do, between loads.
    void release() { testing_support::release_catalogue(); }

    std::string write(const std::string& content) {
        const fs::path path = directory_ / "catalogue.txt";
        // Binary mode keeps CR LF and a missing last line end exactly as given. The stream is a
        // temporary, closed at the end of this statement, so the file is complete before the
        // loader opens it.
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }

    std::vector<Entry> loaded() const {
        std::vector<Entry> entries;
        // last_entry is an index, not a count, so a first line of 3 means four entries. The
        // counter is an int because an int16_t could not pass 32767 and end the loop for the
        // largest catalogue.
        for (int n = 0; n <= catalogue.last_entry; ++n) {
            const PlaceEntry& e = *catalogue.entries[n];
            EXPECT_EQ(n, e.index);
            entries.push_back({e.top, e.left, e.bottom, e.right, catalogue.picture_names[n]});
        }
        return entries;
    }

    fs::path directory_;
};

TEST_F(CatalogueFile, EntriesAreReadAsTheLoaderReadsThem) {
    // The rectangle text has 11 characters, so 67 blanks make 78 and 68 make 79. A read takes at
    // most 79 characters with the newline: the first line fits whole, while the second fills the
    // read and leaves its newline, or whatever follows, to be read as the picture line.
    const std::string blanks68(68, ' ');
    struct Case {
        const char* what;
        std::string content;
        std::vector<Entry> entries;
    };
    // In the row with five fields, 40, 30 and 20 are split off from the right and "5,10" is left
    // for top, which reads 5 and stops at the comma. The trailing comma in "+7,-0,12abc,3," makes
    // an empty last field, so right is 0 and the other values move along.
    const Case cases[] = {
        {"four entries from a first line of 3",
         "3\n1,2,3,4\nA.VGA\n5,6,7,8\nB.VGA\n9,10,11,12\nC.VGA\n13,14,15,16\nD.VGA\n",
         {{1, 2, 3, 4, "A.VGA\n"},
          {5, 6, 7, 8, "B.VGA\n"},
          {9, 10, 11, 12, "C.VGA\n"},
          {13, 14, 15, 16, "D.VGA\n"}}},
        {"a single entry, lines after it unread",
         "0\n10,20,30,40\nPIC01.VGA\n1,1,1,1\nEXTRA.VGA\n",
         {{10, 20, 30, 40, "PIC01.VGA\n"}}},
        {"blanks around the numbers",
         "  0  \n  10 ,20, 30 ,  40 \nP.VGA\n",
         {{10, 20, 30, 40, "P.VGA\n"}}},
        {"a fifth field: the split works from the right",
         "0\n5,10,20,30,40\nP.VGA\n",
         {{5, 20, 30, 40, "P.VGA\n"}}},
        {"fields that are no numbers read 0", "0\n-4,x,12,7\nP.VGA\n", {{-4, 0, 12, 7, "P.VGA\n"}}},
        {"signs, and digits that stop at a letter",
         "0\n+7,-0,12abc,3,\nP.VGA\n",
         {{7, 12, 3, 0, "P.VGA\n"}}},
        {"numbers beyond 16 bits wrap",
         "0\n32768,65537,-32769,70000\nP.VGA\n",
         {{-32768, 1, 32767, 4464, "P.VGA\n"}}},
        {"CR LF line ends read as LF",
         "1\r\n1,2,3,4\r\nA.VGA\r\n5,6,7,8\r\nB.VGA\r\n",
         {{1, 2, 3, 4, "A.VGA\n"}, {5, 6, 7, 8, "B.VGA\n"}}},
        {"a 78-character rectangle line is one line",
         "0\n10,20,30,40" + blanks68.substr(1) + "\nP.VGA\n",
         {{10, 20, 30, 40, "P.VGA\n"}}},
        {"the rest of a 79-character line is the picture line",
         "0\n10,20,30,40" + blanks68 + "P.VGA\n",
         {{10, 20, 30, 40, "P.VGA\n"}}},
        {"a 79-character line shifts every later line by one",
         "1\n10,20,30,40" + blanks68 + "\n11,21,31,41\nB.VGA\n",
         {{10, 20, 30, 40, "\n"}, {11, 21, 31, 41, "B.VGA\n"}}},
        {"a last line without its line end is kept as it is",
         "0\n1,2,3,4\nP.VGA",
         {{1, 2, 3, 4, "P.VGA"}}},
    };
    for (const Case& c : cases) {
        // The tables of the previous round must go before the next load, which sets up its own.
        release();
        load_catalogue(write(c.content).c_str());
        EXPECT_EQ(c.entries, loaded()) << c.what;
        EXPECT_EQ(0u, pc::open_files()) << c.what;
    }
}

// 32767 is the largest last entry that 16 bits hold and makes 32768 entries. The remainder by 480
// varies the rectangles, and the last one has top and bottom 32767 - 68 * 480 = 127.
TEST_F(CatalogueFile, TheLargestCatalogueLoads) {
    std::string content = "32767\n";
    for (int n = 0; n <= 32767; ++n) {
        content += std::to_string(n % 480) + ",1," + std::to_string(n % 480) + ",2\nP" +
                   std::to_string(n) + ".VGA\n";
    }
    load_catalogue(write(content).c_str());
    // This must be an ASSERT: the lines below walk the tables up to last_entry and take the first
    // and last element.
    ASSERT_EQ(32767, catalogue.last_entry);
    const std::vector<Entry> entries = loaded();
    EXPECT_EQ((Entry{0, 1, 0, 2, "P0.VGA\n"}), entries.front());
    EXPECT_EQ((Entry{32767 % 480, 1, 32767 % 480, 2, "P32767.VGA\n"}), entries.back());
}

// A catalogue that cannot be shown ends the program with its one message; one line
// on standard error says which line is wrong, or why the file cannot be read, and
// how to find every such problem.
TEST_F(CatalogueFile, FilesThatCannotBeShownEndTheProgram) {
    struct Case {
        const char* what;
        const char* content; // nullptr: no file at all
        int status;
        const char* message;
        std::string diagnosis; // after "vgakiosk: '<file>'" or "vgakiosk: <file>: "
    };
    const Case cases[] = {
        {"a missing file", nullptr, 248, "Image.txt file error...", ""},
        {"an empty file", "", 248, "Image.txt file error...",
         "line 1: the file is empty; it must start with the number of the last entry"},
        {"a negative last entry", "-1\n1,2,3,4\nP.VGA\n", 248, "Image.txt file error...",
         "line 1: the number of the last entry is negative (-1)"},
        {"no picture line", "0\n1,2,3,4\n", 248, "Image.txt file error...",
         "line 3: the file ends before the picture line of entry 0"},
        {"an entry missing", "1\n1,2,3,4\nA.VGA\n", 248, "Image.txt file error...",
         "line 4: the file ends before the rectangle line of entry 1"},
        {"three numbers", "1\n1,2,3,4\nA.VGA\n1,2,3\nB.VGA\n", 248, "Image.txt file error...",
         "line 4: rectangle line needs four numbers separated by commas"},
        {"an empty rectangle line", "0\n\nA.VGA\n", 248, "Image.txt file error...",
         "line 2: rectangle line needs four numbers separated by commas"},
    };
    // The hint names the kiosk's arguments as start-up remembered them; an earlier
    // start-up in this process may have remembered others.
    remember_kiosk_arguments("MAP", "CATALOGUE");
    const std::string hint = "; 'vgakiosk-tool check MAP CATALOGUE' finds every such problem";
    for (const Case& c : cases) {
        release();
        testing_support::fresh_machine();
        const std::string path =
            c.content == nullptr ? (directory_ / "missing.txt").string() : write(c.content);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // No expected status is -1, so a load that returns normally fails the status check below.
        int status = -1;
        try {
            load_catalogue(path.c_str());
        } catch (const testing_support::ProgramEnded& ended) {
            // The test host turns the end of the program into this exception, which lets the loop
            // go on to the next case.
            status = ended.status;
        }
        EXPECT_EQ(c.message, testing::internal::GetCapturedStdout()) << c.what;
        const std::string diagnosis = testing::internal::GetCapturedStderr();
        const std::string expected =
            c.content == nullptr
                ? "vgakiosk: '" + path + "' in " + directory_.string() + ": not found"
                : "vgakiosk: " + path + ": " + c.diagnosis;
        // Only the beginning is compared, so text after the hint is allowed, as long as it stays
        // on the same line.
        EXPECT_EQ(expected + hint, diagnosis.substr(0, (expected + hint).size())) << c.what;
        EXPECT_EQ(1, std::count(diagnosis.begin(), diagnosis.end(), '\n')) << diagnosis;
        EXPECT_EQ(c.status, status) << c.what;
        // The file must be closed on the failing paths too, although the loader does not return
        // from them.
        EXPECT_EQ(0u, pc::open_files()) << c.what;
    }
}

TEST_F(CatalogueFile, TablesThatCannotBeAllocatedEndTheProgram) {
    const std::string path = write("1\n1,2,3,4\nA.VGA\n5,6,7,8\nB.VGA\n");
    // Two entries need six allocations: two tables, and a row in each for both entries. Another
    // entry in the file would need two more numbers here.
    for (unsigned failing : {1u, 2u, 3u, 4u, 5u, 6u}) { // either table or any of its rows
        // A failed load can leave part of its tables allocated, and these are freed before the
        // next round.
        release();
        testing_support::fresh_machine();
        pc::fail_allocation(pc::AllocSite::catalogue, failing);
        testing::internal::CaptureStdout();
        int status = -1;
        try {
            load_catalogue(path.c_str());
        } catch (const testing_support::ProgramEnded& ended) {
            status = ended.status;
        }
        EXPECT_EQ("Memory problem...", testing::internal::GetCapturedStdout()) << failing;
        // Status 247 tells a lack of memory from a bad catalogue file, which ends with 248.
        EXPECT_EQ(247, status) << failing;
    }
}

} // namespace
