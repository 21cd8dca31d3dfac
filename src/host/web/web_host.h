// The web host: the kiosk on a canvas in a web page, in real time, with the page's
// mouse, touch screen and keyboard. The program sleeps in the browser between polls.
#pragma once

#include <memory>

#include "platform/host.h"

namespace host {

std::unique_ptr<pc::Host> open_web_host();

} // namespace host
