/*
 * Writes a frame's pixels to an image file, as PNG through libpng's simplified interface or as a
 * binary PPM by hand. Both take the frame's packed RGB rows, top row first, without conversion.
 */
#include "host/headless/snapshot.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/c_file.h"

namespace host {

namespace {

bool write_png(const Frame& frame, const std::string& path, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(frame.width);
    image.height = static_cast<png_uint_32>(frame.height);
    image.format = PNG_FORMAT_RGB;
    // The second 0 is the row stride, which tells libpng that rows follow each other without
    // padding.
    if (png_image_write_to_file(&image, path.c_str(), 0, frame.rgb.data(), 0, nullptr) == 0) {
        error = image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

bool write_ppm(const Frame& frame, const std::string& path, std::string& error) {
    pc::CFile file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    std::fprintf(file.get(), "P6\n%d %d\n255\n", frame.width, frame.height);
    std::fwrite(frame.rgb.data(), 1, frame.rgb.size(), file.get());
    const bool written = std::ferror(file.get()) == 0;
    // fclose writes out what is still buffered, so a full disk may show only here. release() gives
    // up ownership first, so the file is not closed twice.
    if (std::fclose(file.release()) != 0 || !written) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace

bool write_snapshot(const Frame& frame, const std::string& path, bool png, std::string& error) {
    return png ? write_png(frame, path, error) : write_ppm(frame, path, error);
}

} // namespace host
