/*
 * Tests the demo kiosk through the list of file names that write_demo_kiosk returns. That list
 * drives the comparison of two builds and the search for texts, so a file that is written but not
 * listed goes unseen here. Each test writes a demo into a directory of its own.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "atomic_file.h"
#include "check.h"
#include "demo_kiosk.h"
#include "temp_dir.h"

namespace {

using namespace tool;
using tool_tests::TempDir;

TEST(Demo, WritesEveryFileAtItsExactSizeAndTheSameEachTime) {
    const TempDir first;
    const TempDir second;
    const auto written = demo::write_demo_kiosk(first.path());
    // Compares the two lists of names; the contents follow in the loop below.
    EXPECT_EQ(written, demo::write_demo_kiosk(second.path()));

    struct Sized {
        const char* name;
        std::uintmax_t bytes;
    };
    for (const Sized& f : {Sized{"first.vga", 256000}, Sized{"text1.vga", 3900},
                           Sized{"text2.vga", 19200}, Sized{demo::MAP_NAME, 65536}}) {
        EXPECT_EQ(f.bytes, std::filesystem::file_size(first.file(f.name))) << f.name;
    }
    int pictures = 0;
    for (const std::string& name : written) {
        EXPECT_EQ(read_whole_file(first.file(name)), read_whole_file(second.file(name))) << name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".VGA") == 0) {
            EXPECT_EQ(256000u, std::filesystem::file_size(first.file(name))) << name;
            ++pictures;
        }
    }
    // Without a lower bound the loop would also pass if no name ended in .VGA.
    EXPECT_GE(pictures, 12);
}

TEST(Demo, PassesCheckWithoutAWarning) {
    const TempDir dir;
    demo::write_demo_kiosk(dir.path());
    const CheckReport report = check_kiosk({dir.path(), demo::MAP_NAME, demo::CATALOGUE_NAME});
    // Every finding fails the test with its own text, so a failure shows what the check objected
    // to.
    for (const Finding& f : report.findings) {
        ADD_FAILURE() << format_finding(f);
    }
    EXPECT_EQ(0, exit_status(report));
    EXPECT_GE(report.places, 12);
    EXPECT_GT(report.entries, report.places); // some places have several pictures
}

TEST(Demo, TextsAreCodePage437WithCrLfAndSomeUseItsLettersAndBoxes) {
    const TempDir dir;
    const auto written = demo::write_demo_kiosk(dir.path());
    int accented = 0;
    int boxes = 0;
    for (const std::string& name : written) {
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".txt") != 0) {
            continue;
        }
        const std::string text = read_whole_file(dir.file(name));
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto b = static_cast<unsigned char>(text[i]);
            if (b == '\n') {
                // i > 0 is tested first, as a line feed at the very start has no byte before it.
                // The assertion ends the test at the first bare line feed.
                ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << name;
            }
            accented += b >= 0x80 && b <= 0xA5;
            boxes += b >= 0xB3 && b <= 0xDA;
        }
    }
    EXPECT_GT(accented, 0);
    EXPECT_GT(boxes, 0);
}

} // namespace
