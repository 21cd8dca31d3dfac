/*
 * Decodes PNG and JPEG pictures from memory into packed RGB, and encodes RGB pictures as PNG.
 * Reading loads the whole file, picks a decoder by its first bytes, checks the size in the header
 * before allocating pixels, and turns a JPEG by its Exif orientation. JPEG decoding and PNG
 * encoding leave the C library by longjmp on an error, clean up where setjmp was called, and only
 * then become a ToolError; PNG decoding works with return values instead.
 */
#include "image/image_io.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <png.h>

#include "support/atomic_file.h"
#include "support/tool_error.h"

namespace tool {

namespace {

// A header can claim any size in a few bytes; the decoded picture is three bytes a
// pixel, so beyond this the header is refused before anything is allocated.
constexpr std::uint64_t MOST_PIXELS = 100'000'000;

// Both sides come from 32-bit header fields, so the 64-bit product cannot wrap. The limit itself
// is allowed: 10000 x 10000 passes, 10001 x 10000 does not.
bool too_large(std::uint64_t width, std::uint64_t height) {
    return width * height > MOST_PIXELS;
}

std::string size_refused(std::uint64_t width, std::uint64_t height) {
    return "the picture is " + std::to_string(width) + "x" + std::to_string(height) +
           " pixels, more than the 100 million this tool takes";
}

bool is_png(const std::string& data) {
    static const unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return data.size() >= 8 && std::memcmp(data.data(), SIGNATURE, 8) == 0;
}

bool is_jpeg(const std::string& data) {
    // The casts matter where char is signed: there a byte of 0xFF would read as -1 and never equal
    // 0xFF.
    return data.size() >= 3 && static_cast<unsigned char>(data[0]) == 0xFF &&
           static_cast<unsigned char>(data[1]) == 0xD8 &&
           static_cast<unsigned char>(data[2]) == 0xFF;
}

RgbImage decode_png(const std::string& path, const std::string& data) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    // This reads the header only, so the size can be refused before the pixels get any memory.
    if (!png_image_begin_read_from_memory(&png, data.data(), data.size())) {
        throw ToolError(path + ": not a readable PNG: " + png.message);
    }
    if (too_large(png.width, png.height)) {
        png_image_free(&png);
        throw ToolError(path + ": " + size_refused(png.width, png.height));
    }
    // Set between the two calls, because the first one stores the file's own format here and the
    // second converts to whatever it finds. Grey, palette and 16-bit files thus all come out as
    // three bytes a pixel.
    png.format = PNG_FORMAT_RGB;
    png.flags = PNG_IMAGE_FLAG_FAST; // a little larger, several times faster
    // The casts to int cannot overflow, since a picture that passed the size check has at most 100
    // million pixels on either side.
    RgbImage image(static_cast<int>(png.width), static_cast<int>(png.height));
    const png_color black{0, 0, 0};
    // RGB output has no alpha, so translucent pixels are blended with the background given here. A
    // row stride of 0 means rows without padding, as image.rgb holds them.
    if (!png_image_finish_read(&png, &black, image.rgb.data(), 0, nullptr)) {
        std::string why = png.message;
        png_image_free(&png);
        throw ToolError(path + ": not a readable PNG: " + why);
    }
    return image;
}

// The Exif orientation (1 to 8) in a JPEG's APP1 marker, or 1.
int exif_orientation(const jpeg_decompress_struct& jpeg) {
    for (jpeg_saved_marker_ptr m = jpeg.marker_list; m != nullptr; m = m->next) {
        const unsigned char* p = m->data;
        const unsigned n = m->data_length;
        // Other data, such as XMP, also travels in APP1, hence the test of the prefix. The 14
        // bytes are that prefix of 6 and the 8-byte TIFF header, which makes the reads of the byte
        // order and of u32(4) below stay inside the marker.
        if (m->marker != JPEG_APP0 + 1 || n < 14 || std::memcmp(p, "Exif\0\0", 6) != 0) {
            continue;
        }
        const unsigned char* tiff = p + 6;
        const unsigned size = n - 6;
        const bool little = tiff[0] == 'I';
        auto u16 = [&](unsigned at) -> unsigned {
            return little ? tiff[at] | tiff[at + 1] << 8 : tiff[at] << 8 | tiff[at + 1];
        };
        auto u32 = [&](unsigned at) -> unsigned {
            return little ? u16(at) | u16(at + 2) << 16 : u16(at) << 16 | u16(at + 2);
        };
        const unsigned ifd = u32(4);
        // Compared without adding to ifd, which the file sets to anything up to 2^32 - 1.
        if (ifd > size || size - ifd < 2) {
            return 1;
        }
        const unsigned count = u16(ifd);
        // The count comes from the file, so the size bounds the loop as well. With ifd 8 and size
        // 22, one entry fits (8 + 2 + 12 = 22) and the loop ends after it, even if count says 500.
        for (unsigned i = 0; i < count && ifd + 2 + 12 * (i + 1) <= size; ++i) {
            const unsigned entry = ifd + 2 + 12 * i;
            if (u16(entry) == 0x0112) {
                // An entry is a tag (2 bytes), a type (2), a count (4) and then the value, so a
                // short value starts at byte 8.
                const unsigned value = u16(entry + 8);
                return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
            }
        }
    }
    return 1;
}

// Turns a picture as stored into the picture as it is meant to be seen.
RgbImage apply_orientation(const RgbImage& stored, int orientation) {
    if (orientation == 1) {
        return stored;
    }
    // Orientations 5 to 8 exchange rows and columns, so the output takes the stored height as its
    // width.
    const bool swap = orientation >= 5;
    const int w = stored.width;
    const int h = stored.height;
    RgbImage out(swap ? h : w, swap ? w : h);
    // Walks the output and looks up the stored pixel for each place, so every output pixel is
    // written once. For orientation 6 and a stored 4x3 picture, the output is 3x4: its (0, 0)
    // comes from stored (0, 2) and its (2, 0) from stored (0, 0), a quarter turn clockwise.
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            int sx = 0;
            int sy = 0;
            switch (orientation) {
            case 2:
                sx = w - 1 - x;
                sy = y;
                break;
            case 3:
                sx = w - 1 - x;
                sy = h - 1 - y;
                break;
            case 4:
                sx = x;
                sy = h - 1 - y;
                break;
            case 5:
                sx = y;
                sy = x;
                break;
            case 6:
                sx = y;
                sy = h - 1 - x;
                break;
            case 7:
                sx = w - 1 - y;
                sy = h - 1 - x;
                break;
            default:
                sx = w - 1 - y;
                sy = x;
                break; // 8
            }
            std::memcpy(out.at(x, y), stored.at(sx, sy), 3);
        }
    }
    return out;
}

// The manager must stay the first member: libjpeg hands back a pointer to it, and jpeg_fail casts
// that to the whole struct.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpeg_fail(j_common_ptr jpeg) {
    auto* error = reinterpret_cast<JpegError*>(jpeg->err);
    (*jpeg->err->format_message)(jpeg, error->message);
    // libjpeg requires that error_exit does not return. The message is formatted before the jump,
    // while the decoder's state still exists.
    std::longjmp(error->jump, 1);
}

// libjpeg's warnings are damage it papers over (a truncated file is finished in
// grey, corrupt data skipped): a picture made from them is not the photograph, so
// each ends the decoding as an error does. Trace messages (level 0 and up) are not.
void jpeg_warning(j_common_ptr jpeg, int level) {
    if (level < 0) {
        jpeg_fail(jpeg);
    }
}

// Decodes into image; false with error.message set on failure. Kept free of objects
// with destructors, since a libjpeg error returns here by longjmp.
bool decode_jpeg_into(const std::string& data, RgbImage& image, int& orientation,
                      JpegError& error) {
    // Zeroed, so that the destroy call after a jump also works if creation itself failed.
    jpeg_decompress_struct jpeg{};
    jpeg.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpeg_fail;
    error.manager.emit_message = jpeg_warning;
    // Has to come before the first libjpeg call that can fail, or jpeg_fail would jump to a buffer
    // that was never set.
    if (setjmp(error.jump) != 0) {
        jpeg_destroy_decompress(&jpeg);
        return false;
    }
    jpeg_create_decompress(&jpeg);
    jpeg_mem_src(&jpeg, reinterpret_cast<const unsigned char*>(data.data()),
                 static_cast<unsigned long>(data.size()));
    // libjpeg drops APP1 markers unless told to keep them, and it must be told before the header
    // is read.
    jpeg_save_markers(&jpeg, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&jpeg, TRUE);
    if (too_large(jpeg.image_width, jpeg.image_height)) {
        std::snprintf(error.message, sizeof error.message,
                      "the picture is %ux%u pixels, more than the 100 million this tool takes",
                      jpeg.image_width, jpeg.image_height);
        jpeg_destroy_decompress(&jpeg);
        return false;
    }
    if (jpeg.jpeg_color_space == JCS_CMYK || jpeg.jpeg_color_space == JCS_YCCK) {
        std::snprintf(error.message, sizeof error.message, "CMYK JPEG pictures are not supported");
        jpeg_destroy_decompress(&jpeg);
        return false;
    }
    // Set after the header is read, which puts a default here, and before decompression starts. It
    // makes grey pictures fill three bytes a pixel too, as the rows below expect.
    jpeg.out_color_space = JCS_RGB;
    jpeg_start_decompress(&jpeg);
    // The saved markers belong to the decompressor, so they are read before it is destroyed.
    orientation = exif_orientation(jpeg);
    image.width = static_cast<int>(jpeg.output_width);
    image.height = static_cast<int>(jpeg.output_height);
    image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
    while (jpeg.output_scanline < jpeg.output_height) {
        JSAMPROW row = image.at(0, static_cast<int>(jpeg.output_scanline));
        jpeg_read_scanlines(&jpeg, &row, 1);
    }
    jpeg_finish_decompress(&jpeg);
    jpeg_destroy_decompress(&jpeg);
    return true;
}

RgbImage decode_jpeg(const std::string& path, const std::string& data) {
    RgbImage stored;
    int orientation = 1;
    // Lives in this frame, outside the function that calls setjmp, so the message is still there
    // once the decoder has been destroyed.
    JpegError error{};
    if (!decode_jpeg_into(data, stored, orientation, error)) {
        throw ToolError(path + ": not a readable JPEG: " + error.message);
    }
    return apply_orientation(stored, orientation);
}

} // namespace

RgbImage read_image(const std::string& path) {
    const std::string data = read_whole_file(path);
    if (is_png(data)) {
        return decode_png(path, data);
    }
    if (is_jpeg(data)) {
        return decode_jpeg(path, data);
    }
    throw ToolError(path + ": neither a PNG nor a JPEG picture");
}

namespace {

// libpng's errors arrive here; they end the write through the jump.
[[noreturn]] void png_write_failed(png_structp png, png_const_charp message) {
    // This is the string that encode_png passed when it created the write struct; it reads the
    // text after the jump.
    auto* text = static_cast<std::string*>(png_get_error_ptr(png));
    *text = message;
    png_longjmp(png, 1);
}

void png_append(png_structp png, png_bytep data, png_size_t length) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}

} // namespace

void write_png(const std::string& path, const RgbImage& image) {
    // Encoding finishes before the file is touched, so a picture that cannot be encoded leaves an
    // existing file as it was.
    write_file_atomically(path, encode_png(image, path));
}

std::vector<std::uint8_t> encode_png(const RgbImage& image, const std::string& name) {
    std::string message;
    std::vector<std::uint8_t> bytes;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, png_write_failed, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        throw ToolError(name + ": cannot encode PNG: out of memory");
    }
    // An error in any libpng call below lands here. The string and the vector are declared above
    // this point, so the jump skips no constructor, and the throw destroys them normally.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw ToolError(name + ": cannot encode PNG: " + message);
    }
    png_set_write_fn(png, &bytes, png_append, nullptr);
    // The pictures written are previews and exports, read back by people and tools:
    // fast compression, a little larger.
    png_set_compression_level(png, 1);
    // Stores each byte as its difference from the same channel one pixel to the left (100 then 103
    // becomes 3). Fixing one filter saves trying several on each row.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        png_write_row(png, image.at(0, y));
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

} // namespace tool
