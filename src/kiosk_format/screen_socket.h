// The running kiosk's socket, where the operator's tool asks it what the monitor shows.
// The console host listens in the service's runtime directory; vgakiosk-tool connects.
//
// A client sends one request line and reads one reply:
//   "screen\n"  -> "screen WIDTH HEIGHT\n", then WIDTH x HEIGHT pixels of 3 bytes (RGB),
//                  top row first: the screen as the monitor shows it now, at the mode's
//                  own resolution, letterbox aside (what a headless snapshot holds)
//   "monitor\n" -> "monitor CONNECTOR WIDTHxHEIGHT@HZ\n": the output shown on, or
//                  "monitor none\n" while the kiosk waits for a display
//   anything else -> "error TEXT\n"
#pragma once

#include <cstddef>

constexpr const char* RUNTIME_DIRECTORY = "/run/vgakiosk";
constexpr const char* SCREEN_SOCKET_NAME = "screen.socket";

constexpr const char* SCREEN_REQUEST = "screen";
constexpr const char* MONITOR_REQUEST = "monitor";
constexpr const char* ERROR_REPLY = "error";

// A request line longer than this is refused, and so is a reply's first line.
constexpr std::size_t SOCKET_LINE_LIMIT = 200;
// The largest screen a reply may hold: the modes' largest is 640 x 480.
constexpr int SCREEN_REPLY_MAX_SIDE = 4096;
