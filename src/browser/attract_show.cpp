// Loading an entry's picture, and the attract show that cycles through all of them
// until a visitor presses the left button.
#include "browser/attract_show.h"

#include <cstring>

#include "browser/screen.h"
#include "display/graphics.h"
#include "display/video.h"
#include "kiosk_format/catalogue_format.h"
#include "kiosk_format/exits.h"
#include "mouse/mouse.h"
#include "picture/catalogue.h"
#include "picture/file_notes.h"
#include "picture/line_buffer.h"
#include "picture/raw_file.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/fatal_exit.h"

namespace {

void show_whole_picture() {
    show_picture(picture_buffer, 0, 0, 0, 0, PICTURE_ROWS, PICTURE_WIDTH);
}

// Holds the picture on screen for more than 5 seconds; true when the left button
// alone was down at one of the polls.
bool hold_picture() {
    const std::uint32_t start = pc::clock_seconds();
    for (;;) {
        const std::uint32_t now = pc::clock_seconds();
        if (static_cast<double>(now - start) > 5.0) {
            return false;
        }
        mouse_read();
        if (mouse_state.buttons == 1) {
            return true;
        }
    }
}

} // namespace

void load_entry_picture(std::int16_t n) {
    std::memset(line_buffer, 0, sizeof line_buffer);
    // The stored line and its terminating zero.
    std::memcpy(line_buffer, catalogue.picture_names[n], CATALOGUE_READ_BYTES);
    // The stored name ends with its line end; dropping the last character leaves the name.
    const std::size_t length = std::strlen(line_buffer);
    if (length > 0) {
        line_buffer[length - 1] = '\0';
    }
    if (const std::int16_t result =
            load_raw_rows(line_buffer, picture_buffer, 0, 0, PICTURE_ROWS, PICTURE_WIDTH);
        result != 0) {
        note_raw_file_failure(line_buffer, result, KioskFile::content);
        pc::fatal_exit(EXIT_IMAGE_NAME_ERROR.message, EXIT_IMAGE_NAME_ERROR.code);
    }
}

std::int16_t run_attract_show() {
    int index = 0; // wider than an entry number, so that it passes last_entry 32767
    load_entry_picture(0);
    clear_screen(1);
    cube_colours_low16();
    show_whole_picture(); // entry 0's first showing gets no hold

    for (;;) {
        ++index;
        if (pc::console_key_waiting() && pc::console_read_key() == pc::ESC) {
            pc::fatal_exit(EXIT_BY_USER.message, EXIT_BY_USER.code);
        }
        if (index > catalogue.last_entry) {
            index = 0;
        }
        load_entry_picture(static_cast<std::int16_t>(index));
        show_whole_picture();
        if (hold_picture()) {
            break;
        }
    }

    switch_to_browser_mode();
    redraw_browser(static_cast<std::int16_t>(index));
    confine_pointer();
    return 0;
}
