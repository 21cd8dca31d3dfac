/*
 * Builds the demo kiosk and tests what ends up on disk. The first test writes it into two
 * directories and compares their source and kiosk trees byte by byte, which shows that a build
 * does not depend on when or where it runs. The other two take their own copy from copy_demo, so
 * they do not pay for a new build; one puts it through the kiosk check, the other reads its texts
 * as raw bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "authoring/build_cache.h"
#include "content/check.h"
#include "demo/demo_kiosk.h"
#include "support/atomic_file.h"
#include "tools/support/demo_copy.h"

namespace {

using namespace tool;
using tool_tests::TempDir;

// The files of a directory and below it, by their names relative to it.
std::vector<std::string> files_in(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
        if (entry.is_regular_file()) {
            names.push_back(std::filesystem::relative(entry.path(), directory).string());
        }
    }
    // The directory iterator gives names in no set order, so without sorting two equal trees could
    // compare as different.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Demo, WritesEveryFileAtItsExactSizeAndTheSameEachTime) {
    const TempDir first;
    const TempDir second;
    const demo::DemoBuild one = demo::write_demo_kiosk(first.path());
    const demo::DemoBuild two = demo::write_demo_kiosk(second.path());
    EXPECT_EQ(0, one.build.errors);
    EXPECT_EQ(0, one.build.warnings);

    struct Sized {
        const char* name;
        std::uintmax_t bytes;
    };
    for (const Sized& f : {Sized{"first.vga", 256000}, Sized{"text1.vga", 3900},
                           Sized{"text2.vga", 19200}, Sized{demo::MAP_NAME, 65536}}) {
        EXPECT_EQ(f.bytes, std::filesystem::file_size(one.kiosk + "/" + f.name)) << f.name;
    }
    // Counted in the first kiosk tree only, so neither the sources nor the second build add to it.
    int pictures = 0;
    for (const auto& [a, b] : {std::pair{one.kiosk, two.kiosk}, {one.source, two.source}}) {
        const std::vector<std::string> names = files_in(a);
        // The loop below opens each name in both trees, so the test stops here if the lists
        // differ.
        ASSERT_EQ(names, files_in(b));
        for (const std::string& name : names) {
            if (name == BUILD_CACHE_NAME) {
                continue; // it names where the sources are
            }
            EXPECT_EQ(read_whole_file(a + "/" + name), read_whole_file(b + "/" + name)) << name;
            // The length test comes first because size() - 4 would wrap for a shorter name and
            // compare would throw. The match is case-sensitive, so first.vga and the text screens
            // are left out.
            if (a == one.kiosk && name.size() > 4 &&
                name.compare(name.size() - 4, 4, ".VGA") == 0) {
                EXPECT_EQ(256000u, std::filesystem::file_size(a + "/" + name)) << name;
                ++pictures;
            }
        }
    }
    EXPECT_GE(pictures, 12);
}

TEST(Demo, PassesCheckWithoutAWarning) {
    const TempDir dir;
    const tool_tests::DemoCopy demo = tool_tests::copy_demo(dir);
    const CheckReport report = check_kiosk({demo.kiosk, demo::MAP_NAME, demo::CATALOGUE_NAME, {}});
    for (const Finding& f : report.findings) {
        ADD_FAILURE() << format_finding(f);
    }
    EXPECT_EQ(0, exit_status(report));
    EXPECT_GE(report.places, 12);
    EXPECT_GT(report.entries, report.places); // some places have several pictures
}

TEST(Demo, TextsAreCodePage437WithCrLfAndSomeUseItsLettersAndBoxes) {
    const TempDir dir;
    const tool_tests::DemoCopy demo = tool_tests::copy_demo(dir);
    int accented = 0;
    int boxes = 0;
    for (const std::string& name : files_in(demo.kiosk)) {
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".txt") != 0) {
            continue;
        }
        const std::string text = read_whole_file(demo.kiosk + "/" + name);
        for (std::size_t i = 0; i < text.size(); ++i) {
            // Where char is signed, byte 82h would read as -126 and miss both ranges below.
            const auto b = static_cast<unsigned char>(text[i]);
            if (b == '\n') {
                ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << name;
            }
            // The comparison adds 1 or 0. In code page 437, 80h to A5h holds the accented letters
            // and a few currency signs, and B3h to DAh the box lines.
            accented += b >= 0x80 && b <= 0xA5;
            boxes += b >= 0xB3 && b <= 0xDA;
        }
    }
    EXPECT_GT(accented, 0);
    EXPECT_GT(boxes, 0);
}

} // namespace
