// The program's start: arguments, adapter, Ctrl-C, mouse, VGA, the splash.
#include "app/startup.h"

#include "app/browser_setup.h"
#include "browser/browsing.h"
#include "display/video.h"
#include "kiosk_format/adapters.h"
#include "kiosk_format/exits.h"
#include "kiosk_format/files.h"
#include "mouse/mouse.h"
#include "picture/file_notes.h"
#include "picture/raw_file.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/fatal_exit.h"
#include "platform/interrupt.h"
#include "platform/video_bios.h"

void five_second_hold() {
    const std::uint32_t start = pc::clock_seconds();
    std::uint32_t now = pc::clock_seconds();
    while (static_cast<double>(now - start) <= 5.0) {
        now = pc::clock_seconds();
    }
}

namespace {

// The mouse driver reset's answer: nonzero when a driver is installed.
std::uint16_t driver_present = 0;

// Ctrl-C: a second one while the program ends changes nothing.
void on_interrupt() {
    pc::signal_ignore();
    pc::fatal_exit(EXIT_BY_USER.message, EXIT_BY_USER.code);
}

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
    set_video_mode(pc::MODE_TEXT);
    if (argc < 4) {
        note_missing_arguments(argc - 1);
        pc::fatal_exit(EXIT_PARAMETERS.message, EXIT_PARAMETERS.code);
    }
    remember_kiosk_arguments(argv[1], argv[2]);
    AdapterType = adapter_selected(adapter_argument(argv[3]));
    if (!pc::signal_install(on_interrupt)) {
        pc::fatal_exit(EXIT_NO_SIGINT.message, EXIT_NO_SIGINT.code);
    }
    reset_mouse();
    if (set_video_mode(pc::MODE_VGA256) == 0) {
        pc::fatal_exit(EXIT_NO_VGA.message, EXIT_NO_VGA.code);
    }
    picture_buffer = alloc_rows(PICTURE_ROWS, PICTURE_WIDTH, pc::AllocSite::picture_buffer);
    if (picture_buffer == nullptr) {
        pc::fatal_exit(EXIT_PICTURE_BUFFER_MEMORY.message, EXIT_PICTURE_BUFFER_MEMORY.code);
    }
    if (const std::int16_t result =
            load_raw_rows(SPLASH_FILE, picture_buffer, 0, 0, PICTURE_ROWS, PICTURE_WIDTH);
        result != 0) {
        note_raw_file_failure(SPLASH_FILE, result, KioskFile::fixed);
        pc::fatal_exit(EXIT_TEXT_ERROR.message, EXIT_TEXT_ERROR.code);
    }
    load_palette(CUBE_PALETTE);
    show_picture(picture_buffer, 0, 0, 0, 0, PICTURE_ROWS, PICTURE_WIDTH);
    five_second_hold();

    set_up_browser(argv[1], argv[2]);
    run_main_cycle();
}
