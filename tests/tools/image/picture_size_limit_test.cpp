// A picture header can claim any size in a few bytes. The tools once allocated (and
// cleared) three bytes a pixel for whatever a header said, so a 254-byte PNG claiming
// 60000 x 60000 pixels took 10 GB and 16 s before it failed; now a header of more than
// 100 million pixels is refused before anything is allocated.
#include <gtest/gtest.h>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <vector>

#include "image/image_io.h"
#include "support/tool_error.h"
#include "tools/support/temp_dir.h"

namespace {

using tool_tests::TempDir;

void put32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
    }
}

// A 1 x 1 PNG whose header then claims width x height (its CRC made right again).
std::string png_claiming(std::uint32_t width, std::uint32_t height) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = 1;
    png.height = 1;
    png.format = PNG_FORMAT_RGB;
    const unsigned char pixel[3] = {1, 2, 3};
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&png, nullptr, &size, 0, pixel, 0, nullptr);
    std::string bytes(size, '\0');
    png_image_write_to_memory(&png, bytes.data(), &size, 0, pixel, 0, nullptr);
    // Signature (8), then IHDR: length (4), type (4), width, height, ..., CRC.
    put32(bytes, 16, width);
    put32(bytes, 20, height);
    const auto* ihdr = reinterpret_cast<const Bytef*>(bytes.data() + 12);
    put32(bytes, 29, static_cast<std::uint32_t>(crc32(0, ihdr, 17)));
    return bytes;
}

// An 8 x 8 JPEG whose frame header then claims width x height.
std::string jpeg_claiming(std::uint16_t width, std::uint16_t height) {
    jpeg_compress_struct jpeg{};
    jpeg_error_mgr error{};
    jpeg.err = jpeg_std_error(&error);
    jpeg_create_compress(&jpeg);
    unsigned char* memory = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&jpeg, &memory, &size);
    jpeg.image_width = 8;
    jpeg.image_height = 8;
    jpeg.input_components = 3;
    jpeg.in_color_space = JCS_RGB;
    jpeg_set_defaults(&jpeg);
    jpeg_start_compress(&jpeg, TRUE);
    std::vector<JSAMPLE> row(8 * 3, 90);
    while (jpeg.next_scanline < 8) {
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&jpeg, &p, 1);
    }
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);
    std::string bytes(reinterpret_cast<char*>(memory), size);
    std::free(memory);
    // The baseline frame header FFC0: length (2), precision (1), height (2), width (2).
    const std::size_t frame = bytes.find("\xFF\xC0");
    bytes[frame + 5] = static_cast<char>(height >> 8);
    bytes[frame + 6] = static_cast<char>(height);
    bytes[frame + 7] = static_cast<char>(width >> 8);
    bytes[frame + 8] = static_cast<char>(width);
    return bytes;
}

TEST(PictureSizeLimit, AHeaderOfMoreThan100MillionPixelsIsRefusedAtOnce) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"png_60000_by_60000", png_claiming(60000, 60000)},
        {"png_10001_by_10000", png_claiming(10001, 10000)},
        {"png_1000000_by_1", png_claiming(1000000, 101)},
        {"jpeg_60000_by_60000", jpeg_claiming(60000, 60000)},
        {"jpeg_65500_by_1600", jpeg_claiming(65500, 1600)},
    };
    TempDir dir;
    for (const auto& c : cases) {
        dir.write(c.name, c.bytes);
        try {
            tool::read_image(dir.file(c.name));
            ADD_FAILURE() << c.name << " was read";
        } catch (const tool::ToolError& error) {
            EXPECT_NE(std::string(error.what()).find("more than the 100 million"),
                      std::string::npos)
                << c.name << ": " << error.what();
        }
    }
}

} // namespace
