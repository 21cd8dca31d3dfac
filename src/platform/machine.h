// The whole modelled PC at once.
#pragma once

namespace pc {

// Back to power-up, every part of the PC that keeps state between runs of the program:
// the adapter (vga false: one without the VGA modes), the keyboard queue, the interrupt
// signal, the mouse driver, the heap's injected faults, the open files and the way out's shut-down
// steps (tests).
void reset_machine(bool vga = true);

} // namespace pc
