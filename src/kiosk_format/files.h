// The kiosk's raw files: the fixed names it reads from the current directory, the
// size of a full-screen picture, and the codes of a load that cannot begin.
#pragma once

#include <cstddef>
#include <cstdint>

// Read from the current directory at start-up and set-up, in this order.
constexpr const char* SPLASH_FILE = "first.vga";
constexpr const char* TITLE_STRIP_FILE = "text1.vga";
constexpr const char* BOTTOM_STRIP_FILE = "text2.vga";
constexpr const char* FIXED_FILES[] = {SPLASH_FILE, TITLE_STRIP_FILE, BOTTOM_STRIP_FILE};

// The splash and every entry picture: 400 rows of 640 bytes, one byte a pixel in the
// colour cube.
constexpr int PICTURE_ROWS = 400;
constexpr int PICTURE_WIDTH = 640;

// A headerless raw file holds its rows one after another, nothing else.
constexpr std::size_t raw_file_bytes(int rows, int width) {
    return static_cast<std::size_t>(rows) * static_cast<std::size_t>(width);
}
constexpr std::size_t PICTURE_BYTES = raw_file_bytes(PICTURE_ROWS, PICTURE_WIDTH);

// The results of load_raw_rows that say why a file was not read: it cannot be
// opened, or there is no memory for the rows read at a time.
constexpr std::int16_t RAW_OPEN_FAILED = -300;
constexpr std::int16_t RAW_NO_SCRATCH = -10;
