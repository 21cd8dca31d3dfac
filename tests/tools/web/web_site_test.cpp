/*
 * Publishes a small made-up kiosk as a web site and reads the result back. write_web_site takes
 * the kiosk's files and the page's assets from two directories and writes to a third, so the tests
 * can tell what was carried, what was left out, and that a refusal leaves the output as it was.
 * The last test covers how find_web_assets locates the assets from the path of the tool.
 */
#include "web/web_site.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/atomic_file.h"
#include "support/tool_error.h"
#include "tools/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using tool::ToolError;
using tool_tests::TempDir;

// A small kiosk: the fixed files, a map, two entries of one place, and a stray file
// that the kiosk never reads.
struct SmallKiosk {
    SmallKiosk() {
        // Each file holds its own name, so a copy under a wrong name shows up when contents are
        // compared.
        for (const char* name : {"first.vga", "text1.vga", "text2.vga", "map.vga", "A1.VGA",
                                 "A1.txt", "A2.VGA", "A2.txt", "private.doc"}) {
            dir.write(name, name);
        }
        // Both entries give the same rectangle, which makes them two pictures of one place.
        dir.write("cat.txt", "1\n10,10,20,20\nA1.VGA\n10,10,20,20\nA2.VGA\n");
        for (const std::string& asset : tool::web_asset_files()) {
            assets.write(asset, asset);
        }
    }
    tool::WebSite site(const std::string& out) const {
        return {dir.path(), "map.vga", "cat.txt", "1", assets.path(), out};
    }
    // Three directories, each removed with the kiosk. As TempDir cannot be copied, neither can
    // SmallKiosk.
    TempDir dir;
    TempDir assets;
    TempDir out;
};

TEST(WebSite, CarriesThePageAndExactlyTheFilesTheKioskReads) {
    const SmallKiosk kiosk;
    const std::string out = kiosk.out.file("site");
    const auto files = tool::write_web_site(kiosk.site(out));

    // The order counts: fixed files, map, catalogue, then each picture with its text. The
    // catalogue names only the pictures; A1.txt follows from A1.VGA.
    const std::vector<std::string> expected = {"first.vga", "text1.vga", "text2.vga",
                                               "map.vga",   "cat.txt",   "A1.VGA",
                                               "A1.txt",    "A2.VGA",    "A2.txt"};
    EXPECT_EQ(expected, files);
    std::size_t carried = 0;
    for (const auto& entry : fs::directory_iterator(out + "/kiosk")) {
        ++carried;
        EXPECT_EQ(tool::read_whole_file(kiosk.dir.file(entry.path().filename())),
                  tool::read_whole_file(entry.path().string()));
    }
    // Together with the comparison of each file above, the count rules out both extra and lost
    // files.
    EXPECT_EQ(expected.size(), carried); // not private.doc
    for (const std::string& asset : tool::web_asset_files()) {
        EXPECT_EQ(asset, tool::read_whole_file(out + "/" + asset));
    }
    const std::string config = tool::read_whole_file(out + "/kiosk.json");
    // Matched as raw text, so the spacing of the JSON matters here.
    EXPECT_NE(std::string::npos, config.find(R"("arguments": ["map.vga", "cat.txt", "1"])"));
    EXPECT_NE(std::string::npos, config.find(R"("A2.txt"])"));
}

TEST(WebSite, RefusesWhatWouldNotWorkOrWouldOverwrite) {
    struct Case {
        const char* what;
        const char* catalogue; // replaces cat.txt when set
        const char* adapter;
        bool out_holds_a_file;
        const char* message_part;
    };
    const Case cases[] = {
        {"a missing picture", "0\n10,10,20,20\nNONE.VGA\n", "1", false, "NONE.VGA: missing"},
        {"a name outside the kiosk", "0\n10,10,20,20\n../A1.VGA\n", "1", false, "outside"},
        {"an absolute name", "0\n10,10,20,20\n/etc/A1.VGA\n", "1", false, "absolute"},
        {"an adapter the kiosk lacks", nullptr, "3", false, "not '3'"},
        {"an output directory in use", nullptr, "1", true, "holds files already"},
    };
    for (const Case& c : cases) {
        // A fresh kiosk for each case, so a replaced catalogue does not reach the next one.
        const SmallKiosk kiosk;
        if (c.catalogue != nullptr) {
            kiosk.dir.write("cat.txt", c.catalogue);
        }
        // The page lies in the output directory from the start. Just the last case publishes
        // straight into that directory; the others aim at new below it, which does not exist yet.
        kiosk.out.write("index.html", "the museum's own page");
        tool::WebSite site =
            kiosk.site(c.out_holds_a_file ? kiosk.out.path() : kiosk.out.file("new"));
        site.adapter = c.adapter;
        try {
            tool::write_web_site(site);
            ADD_FAILURE() << c.what << " was published";
        } catch (const ToolError& e) {
            EXPECT_NE(std::string::npos, std::string(e.what()).find(c.message_part))
                << c.what << ": " << e.what();
        }
        // A refusal must come before anything is written: the old page is untouched and new was
        // not even created.
        EXPECT_EQ("the museum's own page", tool::read_whole_file(kiosk.out.file("index.html")));
        EXPECT_FALSE(fs::exists(kiosk.out.file("new"))) << c.what;
    }
}

TEST(WebSite, FindsTheWebBuildBesideABuildTreeOrSaysWhereItLooked) {
    const TempDir tree;
    fs::create_directories(tree.file("build"));
    fs::create_directories(tree.file("build-web/web"));
    // No such file is made; the path alone leads from build to build-web/web beside it.
    const std::string tool_path = tree.file("build/vgakiosk-tool");
    // The directory exists but is still empty, which is not enough.
    EXPECT_THROW(tool::find_web_assets(std::nullopt, tool_path), ToolError);
    for (const std::string& asset : tool::web_asset_files()) {
        tree.write("build-web/web/" + asset, asset);
    }
    // The expected path is normalised, so the result must not contain steps such as build/.. on
    // the way.
    EXPECT_EQ(fs::path(tree.file("build-web/web")).lexically_normal().string(),
              tool::find_web_assets(std::nullopt, tool_path));
    try {
        // A directory given by the caller is not quietly replaced by the complete one found beside
        // the build, and the error names it.
        tool::find_web_assets(tree.file("build"), tool_path);
        ADD_FAILURE() << "a directory without the files was taken";
    } catch (const ToolError& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find(tree.file("build")));
    }
}

} // namespace
