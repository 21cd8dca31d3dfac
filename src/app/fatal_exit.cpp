#include "app/fatal_exit.h"

#include "display/video.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/interrupt.h"
#include "platform/trace.h"
#include "platform/video_bios.h"

void fatal_exit(const char* message, std::int16_t code) {
    // The Super VGA pictures switched default palette loading off; text mode wants it.
    pc::bios_palette_loading(true);
    set_video_mode(0x13);
    set_video_mode(0x03);
    pc::console_print(message);
    pc::file_close_all();
    pc::trace("exit %d", code);
    pc::power_off(code & 0xFF);
}

void on_interrupt() {
    pc::signal_ignore();
    fatal_exit("Program terminated by user...", 0);
}
