// Writes small JPEGs with an Exif block of the test's making.
#pragma once

#include <jpeglib.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace tool_tests {

// A width x height JPEG at path whose APP1 marker holds exif, each row a grey of
// row_value(row).
inline std::string write_exif_jpeg(const std::string& path, int width, int height,
                                   const std::vector<unsigned char>& exif,
                                   const std::function<unsigned char(int)>& row_value) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    jpeg_compress_struct jpeg{};
    jpeg_error_mgr error{};
    jpeg.err = jpeg_std_error(&error);
    jpeg_create_compress(&jpeg);
    jpeg_stdio_dest(&jpeg, out);
    jpeg.image_width = static_cast<JDIMENSION>(width);
    jpeg.image_height = static_cast<JDIMENSION>(height);
    jpeg.input_components = 3;
    jpeg.in_color_space = JCS_RGB;
    jpeg_set_defaults(&jpeg);
    jpeg_set_quality(&jpeg, 95, TRUE);
    jpeg_start_compress(&jpeg, TRUE);
    jpeg_write_marker(&jpeg, JPEG_APP0 + 1, exif.data(), static_cast<unsigned>(exif.size()));
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * 3);
    while (jpeg.next_scanline < jpeg.image_height) {
        std::fill(row.begin(), row.end(), row_value(static_cast<int>(jpeg.next_scanline)));
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&jpeg, &p, 1);
    }
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);
    std::fclose(out);
    return path;
}

} // namespace tool_tests
