/*
 * Calls the command functions directly with argument lists and checks three things: the returned
 * status, the ToolError thrown on refusal, and what is on disk afterwards. A status of 0 means
 * done and 1 that a text was written with losses; a refusal is an exception, not a status.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/commands.h"
#include "image/image_io.h"
#include "support/atomic_file.h"
#include "support/tool_error.h"
#include "tools/support/temp_dir.h"

namespace {

using namespace tool;
using tool_tests::TempDir;

TEST(ExportCommand, TakesTheSizeFromTheFileLength) {
    const TempDir dir;
    struct Case {
        std::size_t bytes;
        int width, height;
        std::uint8_t first_red; // byte 3: cube red 48, browser colour 3 (0, 42, 42)
    };
    // Each length is width times height at one byte a pixel: 640 x 400 = 256000, 130 x 30 = 3900.
    // Only the 640 x 400 picture takes byte 3 from the cube, whose red 48 of 63 widens to 48 * 4 +
    // 3 = 195; the others take the browser's colour 3, with red 0.
    for (const Case& c : {Case{256000, 640, 400, 195}, Case{65536, 256, 256, 0},
                          Case{3900, 130, 30, 0}, Case{19200, 640, 30, 0}}) {
        dir.write("f.vga", std::string(c.bytes, '\x03'));
        EXPECT_EQ(0, run_export({dir.file("f.vga"), dir.file("f.png")}));
        const RgbImage image = read_image(dir.file("f.png"));
        EXPECT_EQ(c.width, image.width);
        EXPECT_EQ(c.height, image.height);
        EXPECT_EQ(c.first_red, image.rgb[0]) << c.bytes;
    }
    // 1000 bytes fit none of the known sizes, so the export must refuse until --size gives 40 x 25
    // = 1000.
    dir.write("odd.vga", std::string(1000, '\0'));
    EXPECT_THROW(run_export({dir.file("odd.vga"), dir.file("odd.png")}), ToolError);
    EXPECT_EQ(0, run_export({"--size", "40x25", dir.file("odd.vga"), dir.file("odd.png")}));
    EXPECT_EQ(40, read_image(dir.file("odd.png")).width);
}

TEST(ConvertCommand, TakesTheKindFromTheFixedNamesAndLeavesNothingOnFailure) {
    const TempDir dir;
    write_png(dir.file("in.png"), RgbImage(50, 20));
    // The 50 x 20 input matches no output size, so the lengths can only come from the kind.
    // PIC.VGA is no fixed name and becomes a full 640 x 400 picture.
    for (const auto& [name, bytes] : {std::pair{"text1.vga", 3900u},
                                      {"text2.vga", 19200u},
                                      {"first.vga", 256000u},
                                      {"PIC.VGA", 256000u}}) {
        EXPECT_EQ(0, run_convert({dir.file("in.png"), dir.file(name)}));
        EXPECT_EQ(bytes, std::filesystem::file_size(dir.file(name))) << name;
    }
    EXPECT_EQ(0, run_convert({"--kind", "map", dir.file("in.png"), dir.file("map.vga")}));
    EXPECT_EQ(65536u, std::filesystem::file_size(dir.file("map.vga")));

    dir.write("PIC.VGA", "old");
    dir.write("broken.png", "not a png");
    EXPECT_THROW(run_convert({dir.file("broken.png"), dir.file("PIC.VGA")}), ToolError);
    EXPECT_EQ("old", read_whole_file(dir.file("PIC.VGA")));
    // Looks for the target's name with something appended. PIC.VGA itself ends at its extension,
    // so it does not match.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".VGA."))
            << "a temporary file was left: " << entry.path();
    }
}

TEST(TextCommand, ConvertsInPlaceAndSaysWhatItCouldNot) {
    const TempDir dir;
    // The two UTF-8 bytes of the accented e become the single byte 0x82 of the DOS code page, and
    // LF becomes CR LF.
    dir.write("a.txt", "Caf\xC3\xA9\n");
    EXPECT_EQ(0, run_text({dir.file("a.txt")}));
    EXPECT_EQ("Caf\x82\r\n", read_whole_file(dir.file("a.txt")));
    // The euro sign has no counterpart there: the file is still written, with '?' in its place,
    // and only the status 1 tells.
    dir.write("b.txt", "10 \xE2\x82\xAC\n");
    EXPECT_EQ(1, run_text({dir.file("b.txt"), dir.file("c.txt")}));
    EXPECT_EQ("10 ?\r\n", read_whole_file(dir.file("c.txt")));
}

TEST(PreviewCommand, RefusesAnAdapterTheKioskDoesNotHave) {
    for (const char* adapter : {"3", "-1", "one", ""}) {
        EXPECT_THROW(run_preview({"--adapter", adapter, "map", "cat", "out.png"}, "vgakiosk-tool"),
                     ToolError)
            << adapter;
    }
}

TEST(EditCommand, RefusesBeforeItServesAnything) {
    const TempDir dir;
    std::filesystem::create_directories(dir.file("empty"));
    std::filesystem::create_directories(dir.file("source"));
    dir.write("source/kiosk.toml", "title = \"T\"\n");
    // Each argument list goes with a part of the message it must bring, so that a refusal for
    // another reason does not pass.
    const std::pair<Args, std::string> refused[] = {
        {{dir.file("empty")}, "no kiosk.toml"},
        {{"--new", dir.file("source")}, "holds files already"},
        {{"--listen", "0.0.0.0", "--no-open", dir.file("source")}, "one interface"},
        {{"--port", "70000", dir.file("source")}, "0 to 65535"},
    };
    for (const auto& [args, why] : refused) {
        try {
            run_edit(args, dir.file("vgakiosk-tool"));
            ADD_FAILURE() << "not refused: " << why;
        } catch (const ToolError& e) {
            EXPECT_NE(std::string(e.what()).find(why), std::string::npos) << e.what();
        }
    }
    // A refusal must leave both directories as they were.
    EXPECT_EQ(read_whole_file(dir.file("source/kiosk.toml")), "title = \"T\"\n");
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("empty")));
}

} // namespace
