/*
 * Generates a complete set of kiosk files from integers alone, so the same calls write the same
 * bytes. Pixel patterns come from one formula, with a seed to tell the pictures apart. The
 * catalogue and the click points both derive from one rectangle list, so a changed rectangle moves
 * the two together.
 */
#include "blackbox/sample_kiosk.h"

#include <cstdio>

namespace blackbox {

namespace {

std::vector<std::uint8_t> raw(int rows, int width, int seed) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(rows) * width);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < width; ++x) {
            // Blocks of 8 by 8 pixels share a value: at x 16, y 8 with seed 1 it is 2 + 3 + 37 =
            // 42.
            bytes[static_cast<std::size_t>(y) * width + x] =
                static_cast<std::uint8_t>((x / 8 + y / 8 * 3 + seed * 37) & 0xFF);
        }
    }
    return bytes;
}

// 16-colour bitmaps hold colour numbers 0 to 15.
std::vector<std::uint8_t> raw16(int rows, int width, int seed) {
    std::vector<std::uint8_t> bytes = raw(rows, width, seed);
    for (std::uint8_t& b : bytes) {
        b &= 0x0F;
    }
    return bytes;
}

} // namespace

const std::vector<std::string>& sample_rectangles() {
    static const std::vector<std::string> rectangles = {"40,20,80,60", "40,20,80,60",
                                                        "100,100,140,150", "180,30,220,90"};
    return rectangles;
}

std::string sample_catalogue() {
    std::string text = std::to_string(SAMPLE_ENTRIES - 1) + "\n";
    for (int n = 0; n < SAMPLE_ENTRIES; ++n) {
        // Unchecked indexing: the list must hold at least SAMPLE_ENTRIES rectangles.
        text += sample_rectangles()[n] + "\np" + std::to_string(n) + ".vga\n";
    }
    return text;
}

std::vector<std::uint8_t> sample_picture(int seed) {
    return raw(400, 640, seed);
}

void write_sample_kiosk(const KioskDir& dir) {
    // Seed 99 starts at 3663 & 0xFF = 79, apart from the entries' 0, 37, 74 and 111.
    dir.write_bytes("first.vga", sample_picture(99));
    dir.write_bytes("text1.vga", raw16(30, 130, 1));
    dir.write_bytes("text2.vga", raw16(30, 640, 2));
    dir.write_bytes(SAMPLE_MAP, raw16(256, 256, 3));
    dir.write_text(SAMPLE_CATALOGUE, sample_catalogue());
    for (int n = 0; n < SAMPLE_ENTRIES; ++n) {
        const std::string stem = "p" + std::to_string(n);
        dir.write_bytes(stem + ".vga", sample_picture(n));
        dir.write_text(stem + ".txt", "Entry " + std::to_string(n) +
                                          "\r\nA place on the map.\r\nIts second line.\r\n");
    }
}

std::vector<std::string> sample_arguments(int adapter) {
    return {SAMPLE_MAP, SAMPLE_CATALOGUE, std::to_string(adapter)};
}

Point place_centre(int entry) {
    int top = 0, left = 0, bottom = 0, right = 0;
    std::sscanf(sample_rectangles().at(entry).c_str(), "%d,%d,%d,%d", &top, &left, &bottom, &right);
    // Rectangles put top first but a Point is x, y: entry 2, "100,100,140,150", gives 125, 120.
    return {(left + right) / 2, (top + bottom) / 2};
}

} // namespace blackbox
