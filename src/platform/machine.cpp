/*
 * Returns the modelled PC to power-up by having each platform module clear its own state; only the
 * adapter's reset takes the caller's choice of VGA.
 */
#include "platform/machine.h"

#include "platform/adapter.h"
#include "platform/console.h"
#include "platform/fatal_exit.h"
#include "platform/files.h"
#include "platform/interrupt.h"
#include "platform/memory.h"
#include "platform/mouse_driver.h"

namespace pc {

void reset_machine(bool vga) {
    reset_adapter(vga);
    reset_console();
    reset_interrupts();
    reset_mouse_driver();
    clear_allocation_faults();
    file_close_all();
    clear_shutdown_steps();
}

} // namespace pc
