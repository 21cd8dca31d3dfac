#include <gtest/gtest.h>

#include <vector>

#include "image/image_io.h"
#include "support/tool_error.h"
#include "tools/image/exif_jpeg.h"
#include "tools/support/temp_dir.h"

namespace {

using namespace tool;
using tool_tests::TempDir;

TEST(ImageIo, PngRoundTripIsExact) {
    const TempDir dir;
    RgbImage image(7, 3);
    for (std::size_t i = 0; i < image.rgb.size(); ++i) {
        image.rgb[i] = static_cast<std::uint8_t>(i * 37);
    }
    write_png(dir.file("a.png"), image);
    const RgbImage back = read_image(dir.file("a.png"));
    EXPECT_EQ(7, back.width);
    EXPECT_EQ(3, back.height);
    EXPECT_EQ(image.rgb, back.rgb);
}

// A phone's JPEG stored sideways, with Exif orientation 6 (turn 90 degrees clockwise).
std::string sideways_jpeg(const TempDir& dir) {
    // Exif: TIFF header (big-endian), one IFD entry: orientation (0112h), SHORT, 1, 6.
    const std::vector<unsigned char> exif = {'E', 'x', 'i', 'f', 0, 0,    'M',  'M', 0, 42, 0,
                                             0,   0,   8,   0,   1, 0x01, 0x12, 0,   3, 0,  0,
                                             0,   1,   0,   6,   0, 0,    0,    0,   0, 0};
    // The stored top rows are white, the rest black.
    return tool_tests::write_exif_jpeg(dir.file("phone.jpg"), 32, 16, exif,
                                       [](int row) { return row < 4 ? 255 : 0; });
}

TEST(ImageIo, JpegIsTurnedAsItsExifOrientationSays) {
    const TempDir dir;
    const RgbImage image = read_image(sideways_jpeg(dir));
    ASSERT_EQ(16, image.width);
    ASSERT_EQ(32, image.height);
    // Turned clockwise, the stored top rows become the right-hand columns.
    EXPECT_GT(image.at(15, 16)[0], 200);
    EXPECT_LT(image.at(0, 16)[0], 50);
}

TEST(ImageIo, ErrorsNameTheFile) {
    const TempDir dir;
    dir.write("notes.png", "not a picture");
    dir.write("broken.jpg", std::string("\xFF\xD8\xFF\xE0", 4));
    for (const std::string name : {"notes.png", "broken.jpg", "missing.png"}) {
        try {
            read_image(dir.file(name));
            ADD_FAILURE() << name;
        } catch (const ToolError& e) {
            EXPECT_NE(std::string::npos, std::string(e.what()).find(dir.file(name))) << e.what();
        }
    }
    EXPECT_THROW(write_png(dir.file("no/such/dir/a.png"), RgbImage(1, 1)), ToolError);
}

} // namespace
