// The running kiosk asked through its socket in the service's runtime directory
// (kiosk_format/screen_socket.h): what its monitor shows, and which monitor that is.
#pragma once

#include <string>

#include "image/rgb_image.h"

namespace tool {

// RUNTIME_DIRECTORY/SCREEN_SOCKET_NAME: /run/vgakiosk/screen.socket.
std::string default_kiosk_socket();

// The screen as the monitor shows it now, at the mode's own resolution. Throws
// ToolError that says why the kiosk cannot be asked (none running, no permission)
// or what it answered instead.
RgbImage request_screen(const std::string& socket_path);

// The monitor the kiosk shows on: "CONNECTOR WIDTHxHEIGHT@HZ". Throws ToolError.
std::string request_monitor(const std::string& socket_path);

} // namespace tool
