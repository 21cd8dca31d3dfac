// The window host: the kiosk in an SDL2 window or full screen, in real time, with the
// real mouse, touch screen and keyboard.
#pragma once

#include <memory>
#include <string>

#include "host/options.h"
#include "platform/host.h"

namespace host {

// nullptr, with the reason in error, when no display can be opened.
std::unique_ptr<pc::Host> open_window_host(const Options& options, std::string& error);

} // namespace host
