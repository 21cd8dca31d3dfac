/*
 * Compares the adapter's and mouse's generation counters with those last shown; an empty optional
 * equals no number, so the first check is true.
 */
#include "host/screen_changes.h"

#include "platform/adapter.h"
#include "platform/mouse_driver.h"

namespace host {

bool ShownScreen::changed() const {
    return adapter_generation_ != pc::adapter().generation ||
           mouse_generation_ != pc::mouse_generation();
}

void ShownScreen::mark_shown() {
    adapter_generation_ = pc::adapter().generation;
    mouse_generation_ = pc::mouse_generation();
}

} // namespace host
