// A JPEG's Exif block gives the offset of its first directory as any 32-bit number.
// Offsets near 2^32 once wrapped around the bounds check and sent the reader 4 GB past
// the marker (the image fuzzer's regression tools/image_io.cpp exif_orientation); now
// every offset that does not leave room for the directory reads as no orientation.
#include <gtest/gtest.h>

#include <vector>

#include "image/image_io.h"
#include "tools/image/exif_jpeg.h"
#include "tools/support/temp_dir.h"

namespace {

using tool_tests::TempDir;

// A 16 x 8 JPEG whose Exif block (big-endian TIFF) has one directory entry,
// Orientation 6 (turn right), at the given offset of the first directory.
std::string jpeg_with_directory_at(const TempDir& dir, unsigned offset) {
    const std::vector<unsigned char> exif = {
        'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, static_cast<unsigned char>(offset >> 24),
        static_cast<unsigned char>(offset >> 16), static_cast<unsigned char>(offset >> 8),
        static_cast<unsigned char>(offset),
        // the directory: one entry, tag 0112h, type SHORT, count 1, value 6
        0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 6, 0, 0, 0, 0, 0, 0};
    return tool_tests::write_exif_jpeg(dir.file("picture.jpg"), 16, 8, exif,
                                       [](int) { return 128; });
}

TEST(ExifOffset, OnlyADirectoryInsideTheBlockTurnsThePicture) {
    const struct {
        unsigned offset;
        bool turned;
    } cases[] = {
        {8, true},           // where the directory is
        {26, false},         // its last two bytes: a count of 0 entries
        {27, false},         // one byte short of a count
        {28, false},         // just past the block
        {0x7FFFFFFF, false}, // far past it
        {0xFFFFFFFE, false}, // offset + 2 wraps to 0
        {0xFFFFFFFF, false}, // offset + 2 wraps to 1
    };
    TempDir dir;
    for (const auto& c : cases) {
        const tool::RgbImage image = tool::read_image(jpeg_with_directory_at(dir, c.offset));
        EXPECT_EQ(image.width, c.turned ? 8 : 16) << "offset " << c.offset;
        EXPECT_EQ(image.height, c.turned ? 16 : 8) << "offset " << c.offset;
    }
}

} // namespace
