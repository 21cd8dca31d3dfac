// Every way the kiosk ends: the message printed as the program ends (without a line
// end) and the code, whose low 8 bits are the exit status.
#pragma once

#include <cstdint>

struct KioskExit {
    const char* message;
    std::int16_t code;
};

// Ctrl-C at any time, Esc in the attract show or the browsing loop.
constexpr KioskExit EXIT_BY_USER = {"Program terminated by user...", 0};
// The three "Memory problem" texts are spelt as the kiosk has always printed them, and
// whoever watches its output for them looks for exactly these.
constexpr KioskExit EXIT_PALETTE_MEMORY = {"Memory promblem...", -1};
constexpr KioskExit EXIT_NO_VGA = {"No VGA present...", -2};
constexpr KioskExit EXIT_PICTURE_BUFFER_MEMORY = {"Memory problem...", -4};
// SPLASH_FILE, TITLE_STRIP_FILE or BOTTOM_STRIP_FILE not read.
constexpr KioskExit EXIT_TEXT_ERROR = {"Text error...", -5};
constexpr KioskExit EXIT_MAP_NAME_ERROR = {"Map name error...", -5};
constexpr KioskExit EXIT_BLOCK_MEMORY = {"Memory problem...", -6};
constexpr KioskExit EXIT_TEXT_FILE_ERROR = {"Text file error...", -7};
constexpr KioskExit EXIT_CATALOGUE_ERROR = {"Image.txt file error...", -8};
constexpr KioskExit EXIT_CATALOGUE_MEMORY = {"Memory problem...", -9};
constexpr KioskExit EXIT_NO_SIGINT = {"Couldn't set SIGINT...", -10};
constexpr KioskExit EXIT_IMAGE_NAME_ERROR = {"Image name error", -11};
constexpr KioskExit EXIT_PARAMETERS = {"Parameters...", -13};
constexpr KioskExit EXIT_HALVED_ROW_MEMORY = {"Memory Problem...", -37};
