/*
 * Tests reading and writing of pictures through real files in a temporary directory. A PNG must
 * come back unchanged, a JPEG made here with libjpeg must come back turned, and a file that cannot
 * be read must raise a ToolError that names it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>

#include "image_io.h"
#include "temp_dir.h"
#include "tool_error.h"

namespace {

using namespace tool;
using tool_tests::TempDir;

TEST(ImageIo, PngRoundTripIsExact) {
    const TempDir dir;
    RgbImage image(7, 3);
    for (std::size_t i = 0; i < image.rgb.size(); ++i) {
        // The cast keeps the value modulo 256, so byte 7 is 259 - 256 = 3. Neighbouring bytes
        // differ, which shows up swapped channels or shifted rows.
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
    const std::string path = dir.file("phone.jpg");
    std::FILE* out = std::fopen(path.c_str(), "wb");
    jpeg_compress_struct jpeg{};
    jpeg_error_mgr error{};
    // The error handler is set before jpeg_create_compress, which may already report through it.
    jpeg.err = jpeg_std_error(&error);
    jpeg_create_compress(&jpeg);
    jpeg_stdio_dest(&jpeg, out);
    jpeg.image_width = 32;
    jpeg.image_height = 16;
    jpeg.input_components = 3;
    jpeg.in_color_space = JCS_RGB;
    jpeg_set_defaults(&jpeg);
    jpeg_set_quality(&jpeg, 95, TRUE);
    jpeg_start_compress(&jpeg, TRUE);
    // Exif: TIFF header (big-endian), one IFD entry: orientation (0112h), SHORT, 1, 6.
    const unsigned char exif[] = {'E',  'x',  'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1,
                                  0x01, 0x12, 0,   3,   0, 0, 0,   1,   0, 6,  0, 0, 0, 0, 0, 0};
    // libjpeg takes extra markers only after jpeg_start_compress and before the first scanline.
    // JPEG_APP0 + 1 is APP1, where Exif lives.
    jpeg_write_marker(&jpeg, JPEG_APP0 + 1, exif, sizeof exif);
    std::vector<unsigned char> row(32 * 3);
    // jpeg_write_scanlines moves next_scanline on, which ends the loop after 16 rows; rows 0 to 3
    // are white.
    while (jpeg.next_scanline < 16) {
        // The stored top row is white, the rest black.
        std::fill(row.begin(), row.end(), jpeg.next_scanline < 4 ? 255 : 0);
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&jpeg, &p, 1);
    }
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);
    // libjpeg leaves the stream open; closing it flushes the last bytes before the picture is read
    // back.
    std::fclose(out);
    return path;
}

TEST(ImageIo, JpegIsTurnedAsItsExifOrientationSays) {
    const TempDir dir;
    const RgbImage image = read_image(sideways_jpeg(dir));
    ASSERT_EQ(16, image.width);
    ASSERT_EQ(32, image.height);
    // Turned clockwise, the stored top rows become the right-hand columns.
    EXPECT_GT(image.at(15, 16)[0], 200);
    // Column x holds stored row 15 - x, so column 0 is the black row 15. The limits leave room for
    // JPEG's loss.
    EXPECT_LT(image.at(0, 16)[0], 50);
}

TEST(ImageIo, ErrorsNameTheFile) {
    const TempDir dir;
    dir.write("notes.png", "not a picture");
    // Just the start-of-image marker and the first two bytes of an APP0 segment, so it looks like
    // a JPEG but ends at once.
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
