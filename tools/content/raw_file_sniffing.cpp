/*
 * Guesses what a file holds from its first bytes or from its byte count. read_head supplies the
 * bytes that image_format and bmp_header look at, and bmp_header needs the file's real size as
 * well; probable_content goes by the size alone.
 */
#include "content/raw_file_sniffing.h"

#include <fstream>

#include "content/raw_files.h"
#include "kiosk_format/files.h"

namespace tool {

const char* image_format(const std::string& head) {
    if (head.starts_with("\x89PNG\r\n\x1A\n")) {
        return "PNG";
    }
    if (head.starts_with("\xFF\xD8\xFF")) {
        return "JPEG";
    }
    if (head.starts_with("GIF87a") || head.starts_with("GIF89a")) {
        return "GIF";
    }
    return nullptr;
}

bool bmp_header(const std::string& head, std::uintmax_t size) {
    if (!head.starts_with("BM") || head.size() < 6) {
        return false;
    }
    std::uintmax_t length = 0;
    // The length is stored lowest byte first, so the loop runs from byte 5 down to byte 2: 36 10
    // 0E 00 gives 0x0E1036, which is 921654. The cast keeps bytes above 127 from turning negative.
    for (int k = 5; k >= 2; --k) {
        length = length << 8 | static_cast<unsigned char>(head[static_cast<std::size_t>(k)]);
    }
    return length == size;
}

std::string probable_content(std::uintmax_t size) {
    // The splash is left out: it has a picture's size, so its turn would never come.
    for (const RawKind kind : {RawKind::picture, RawKind::map, RawKind::title, RawKind::bottom}) {
        const RawFormat& format = raw_format(kind);
        if (format.bytes() != size) {
            continue;
        }
        const std::string dimensions =
            std::to_string(format.width) + "x" + std::to_string(format.height);
        switch (kind) {
        case RawKind::map:
            return "a " + dimensions + " map";
        case RawKind::title:
            return "the " + dimensions + " title strip, " + TITLE_STRIP_FILE;
        case RawKind::bottom:
            return "the " + dimensions + " bottom strip, " + BOTTOM_STRIP_FILE;
        default:
            return "a " + dimensions + " picture";
        }
    }
    switch (size) {
    case 320 * 200:
        return "a 320x200 picture";
    case 640 * 480:
        return "a 640x480 picture";
    case 640 * 480 / 2:
        return "a 640x480 screen of 16 colours (4 bits a pixel)";
    case 256 * 3:
        return "a palette (256 colours of 3 bytes)";
    default:
        return "";
    }
}

const char* image_extension(const std::string& format) {
    return format == "PNG" ? ".png" : format == "JPEG" ? ".jpg" : format == "GIF" ? ".gif" : ".bmp";
}

// A short file gives fewer than 16 bytes, and one that cannot be opened gives an empty string,
// with no error raised.
std::string read_head(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    char head[16] = {};
    file.read(head, sizeof head);
    return std::string(head, static_cast<std::size_t>(file.gcount()));
}

} // namespace tool
