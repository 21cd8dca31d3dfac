// The browsing loop, where a visitor selects places and pictures, and the main
// cycle that alternates it with the attract show.
#include "browser/browsing.h"

#include "browser/attract_show.h"
#include "browser/info_panel.h"
#include "browser/screen.h"
#include "display/graphics.h"
#include "display/video.h"
#include "kiosk_format/colours.h"
#include "kiosk_format/exits.h"
#include "kiosk_format/screen_layout.h"
#include "mouse/mouse.h"
#include "picture/catalogue.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/fatal_exit.h"

namespace {

constexpr double IDLE_LIMIT_SECONDS = 300.0;

// A left click acts once. After a selection, a step or a picture view, the button
// acts again only once a reading has found it other than the left button alone, so
// that a press held for many passes of the loop is one click, not many. A target
// reads the mouse again for its own area test; a release found by that reading arms
// the button for later readings only, never for the target that made it, or the
// click that was just taken would be taken once more.
bool button_armed = false;

std::int16_t current = 0;
std::uint32_t idle_start = 0;

bool left_button_alone() {
    return mouse_state.buttons == 1;
}

void read_mouse() {
    mouse_read();
    if (!left_button_alone()) {
        button_armed = true;
    }
}

// A target's own reading: true when the button was armed before it, so that the
// target may take the click.
bool read_mouse_for_target() {
    const bool armed = button_armed;
    read_mouse();
    return armed;
}

bool pointer_in(const PointerArea& area) {
    return area.x_above < mouse_state.x && mouse_state.x < area.x_below &&
           area.y_above < mouse_state.y && mouse_state.y < area.y_below;
}

bool same_rectangle(const PlaceEntry& a, const PlaceEntry& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

bool shares_a_bound(const PlaceEntry& a, const PlaceEntry& b) {
    return a.top == b.top || a.left == b.left || a.bottom == b.bottom || a.right == b.right;
}

const PlaceEntry& entry(int n) {
    return *catalogue.entries[n];
}

void step_to(std::int16_t n) {
    current = n;
    button_armed = false;
    idle_start = pc::clock_seconds();
    mouse_hide();
    show_place_info(current);
    draw_position_gauge(current);
    mouse_show();
}

// Shows the current entry's picture until a new click, then rebuilds the browser.
void view_picture() {
    button_armed = false;
    mouse_hide();
    load_entry_picture(current);
    clear_screen(1);
    cube_colours_low16();
    show_picture(picture_buffer, 0, 0, 0, 0, PICTURE_ROWS, PICTURE_WIDTH);
    mouse_clear_counters();
    // A press that began before the picture was shown must be released first.
    bool released = false;
    for (;;) {
        mouse_read();
        if (!left_button_alone()) {
            released = true;
        } else if (released) {
            break;
        }
    }
    switch_to_browser_mode();
    idle_start = pc::clock_seconds();
    redraw_browser(current);
    show_place_info(current);
    confine_pointer();
    mouse_show();
}

// The first entry whose widened outline holds the pointer and which shares no bound
// with the current entry becomes current. Coordinates compare as unsigned 16-bit
// values, so an entry with left or top below 3 never responds.
void select_on_map() {
    const std::uint16_t x = mouse_state.x, y = mouse_state.y;
    for (int i = 0; i <= catalogue.last_entry; ++i) {
        const PlaceEntry& place = entry(i);
        if (!(in_hit_span(place.left, place.right, x) && in_hit_span(place.top, place.bottom, y))) {
            continue;
        }
        if (shares_a_bound(place, entry(current))) {
            continue;
        }
        mouse_hide();
        set_colour(OUTLINE_COLOUR);
        const PlaceEntry& old = entry(current);
        draw_rectangle(BORDER, old.left, old.top, old.right, old.bottom);
        current = place.index;
        button_armed = false;
        idle_start = pc::clock_seconds();
        show_place_info(current);
        draw_position_gauge(current);
        mouse_show();
        return;
    }
}

std::int16_t run_browsing() {
    idle_start = pc::clock_seconds();
    current = 0;
    button_armed = false;
    show_place_info(0);
    mouse_set_position(262, 22);
    mouse_show();
    mouse_clear_counters();

    for (;;) {
        if (pc::console_key_waiting() && pc::console_read_key() == pc::ESC) {
            pc::fatal_exit(EXIT_BY_USER.message, EXIT_BY_USER.code);
        }
        const std::uint32_t now = pc::clock_seconds();
        if (static_cast<double>(now - idle_start) > IDLE_LIMIT_SECONDS) {
            return 1;
        }
        read_mouse();

        if (left_button_alone()) { // Show Image
            if (read_mouse_for_target() && pointer_in(SHOW_IMAGE_AREA)) {
                view_picture();
            }
        }
        if (left_button_alone()) { // Previous Image
            if (read_mouse_for_target() && pointer_in(PREVIOUS_IMAGE_AREA) && current > 0 &&
                same_rectangle(entry(current - 1), entry(current))) {
                step_to(static_cast<std::int16_t>(current - 1));
            }
        }
        if (left_button_alone()) { // Next Image
            if (read_mouse_for_target() && pointer_in(NEXT_IMAGE_AREA) &&
                current < catalogue.last_entry &&
                same_rectangle(entry(current + 1), entry(current))) {
                step_to(static_cast<std::int16_t>(current + 1));
            }
        }
        if (left_button_alone()) { // the map
            if (read_mouse_for_target()) {
                select_on_map();
            }
        }
    }
}

} // namespace

void run_main_cycle() {
    run_attract_show();
    for (;;) {
        if (run_browsing() == 1) {
            mouse_hide();
            run_attract_show();
        }
    }
}
