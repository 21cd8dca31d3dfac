// The program's start: arguments, adapter, Ctrl-C, mouse, VGA, the splash.
#include "app/startup.h"

#include <climits>
#include <cstdlib>

#include "app/browser_setup.h"
#include "browser/browsing.h"
#include "display/video.h"
#include "mouse/mouse.h"
#include "picture/file_notes.h"
#include "picture/raw_file.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/fatal_exit.h"
#include "platform/interrupt.h"

std::uint16_t driver_present = 0;

std::int16_t adapter_argument(const char* text) {
    const long value = std::strtol(text, nullptr, 10);
    if (value < SHRT_MIN || value > SHRT_MAX) {
        return ADAPTER_VGA;
    }
    return static_cast<std::int16_t>(value);
}

void five_second_hold() {
    const std::uint32_t start = pc::clock_seconds();
    std::uint32_t now = pc::clock_seconds();
    while (static_cast<double>(now - start) <= 5.0) {
        now = pc::clock_seconds();
    }
}

namespace {

// Without a mouse driver the kiosk still runs its attract show; say so, and wait
// for one whole key (an extended key is two codes).
void reset_mouse() {
    std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
    mouse_call(ax, bx, cx, dx);
    driver_present = ax;
    if (driver_present == 0) {
        pc::console_system("cls");
        pc::console_print("No mouse has been installed...\n");
        pc::console_print("Press any key to continue in DEMO MODE\n");
        if (pc::console_read_key() == 0) {
            pc::console_read_key();
        }
    }
}

} // namespace

void vgakiosk_main(int argc, char** argv) {
    set_video_mode(0x03);
    if (argc < 4) {
        note_missing_arguments(argc - 1);
        fatal_exit("Parameters...", -13);
    }
    remember_kiosk_arguments(argv[1], argv[2]);
    AdapterType = adapter_argument(argv[3]);
    if (AdapterType != ADAPTER_PARADISE && AdapterType != ADAPTER_ATI) {
        AdapterType = ADAPTER_VGA;
    }
    if (!pc::signal_install(on_interrupt)) {
        fatal_exit("Couldn't set SIGINT...", -10);
    }
    reset_mouse();
    if (set_video_mode(0x13) == 0) {
        fatal_exit("No VGA present...", -2);
    }
    picture_buffer = alloc_rows(PICTURE_ROWS, PICTURE_WIDTH, pc::AllocSite::picture_buffer);
    if (picture_buffer == nullptr) {
        fatal_exit("Memory problem...", -4);
    }
    if (const std::int16_t result =
            load_raw_rows("first.vga", picture_buffer, 0, 0, PICTURE_ROWS, PICTURE_WIDTH);
        result != 0) {
        note_raw_file_failure("first.vga", result, KioskFile::fixed);
        fatal_exit("Text error...", -5);
    }
    load_palette(CUBE_PALETTE);
    show_picture(picture_buffer, 0, 0, 0, 0, PICTURE_ROWS, PICTURE_WIDTH);
    five_second_hold();

    set_up_browser(argv[1], argv[2]);
    run_main_cycle();
}
