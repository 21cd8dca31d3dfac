// The page around the kiosk: the canvas that shows the monitor, the screen element
// that fills the page and catches the pointer, and waiting for the browser.
#pragma once

#include <cstdint>

namespace host {

// The page's screen element, in CSS pixels.
struct PageSize {
    int width = 0;
    int height = 0;
};
PageSize page_size();

// Puts the canvas at this place on the page, in CSS pixels.
void place_canvas(int x, int y, int width, int height);

// Shows width x height pixels of 4 bytes (red, green, blue, opaque) on the canvas,
// which takes that size, and tells the page which mode it shows.
void show_on_canvas(const std::uint8_t* rgba, int width, int height, int mode);

// Gives the browser control for up to ms milliseconds, or for one turn of its event
// loop when ms is 0; wake_from_page ends the wait early, when the page has input.
void wait_for_page(int ms);
void wake_from_page();

// Milliseconds of the browser's monotonic clock.
double page_now_ms();

} // namespace host
