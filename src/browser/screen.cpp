// The browser screen's fixed parts, the map layer put back from the saved blocks,
// and the position gauge.
#include "browser/screen.h"

#include "display/graphics.h"
#include "display/video.h"
#include "kiosk_format/colours.h"
#include "kiosk_format/screen_layout.h"
#include "mouse/mouse.h"
#include "picture/catalogue.h"

std::uint8_t* map_block = nullptr;
std::uint8_t* title_block = nullptr;
std::uint8_t* bottom_block = nullptr;

namespace {

struct ScreenShape {
    std::int16_t colour;
    std::int16_t control; // BORDER, FILL, or 0 for a line
    std::int16_t x1, y1, x2, y2;
};

constexpr std::int16_t LINE = 0;

// In the order of drawing: later shapes cover earlier ones.
constexpr ScreenShape SCREEN_SHAPES[] = {
    {BACKGROUND_COLOUR, FILL, 0, 0, 639, 479},     // the whole screen
    {FRAME_COLOUR, BORDER, 0, 0, 639, 479},        // screen frame
    {FRAME_COLOUR, BORDER, 0, 0, 639, 28},         // title strip frame
    {FRAME_COLOUR, BORDER, 0, 28, 255, 265},       // map frame
    {FRAME_COLOUR, LINE, 255, 265, 615, 265},      // above the information panel
    {FRAME_COLOUR, LINE, 615, 0, 615, 479},        // left of the gauge column
    {FRAME_COLOUR, BORDER, 0, 455, 639, 479},      // bottom strip frame
    {PANEL_COLOUR, FILL, 256, 29, 614, 264},       // control panel
    {SHADOW_COLOUR, FILL, 269, 56, 397, 98},       // Show Image shadow
    {SHADOW_COLOUR, FILL, 269, 119, 397, 161},     // Previous Image shadow
    {SHADOW_COLOUR, FILL, 269, 184, 397, 226},     // Next Image shadow
    {SHADOW_COLOUR, FILL, 409, 56, 598, 226},      // instruction panel shadow
    {BAR_COLOUR, FILL, 12, 8, 240, 19},            // title bar, left of the title
    {BAR_COLOUR, FILL, 380, 8, 600, 19},           // title bar, right of the title
    {BAR_COLOUR, FILL, 622, 8, 632, 19},           // title bar above the gauge
    {BAR_COLOUR, FILL, 622, 460, 632, 473},        // bottom bar below the gauge
    {PANEL_COLOUR, FILL, 622, 29, 632, 454},       // gauge casing
    {SHADOW_COLOUR, FILL, 624, 31, 630, 452},      // gauge groove, empty
    {BACKGROUND_COLOUR, FILL, 262, 49, 390, 91},   // Show Image face
    {BACKGROUND_COLOUR, FILL, 262, 112, 390, 154}, // Previous Image face
    {BACKGROUND_COLOUR, FILL, 262, 177, 390, 219}, // Next Image face
    {BACKGROUND_COLOUR, FILL, 402, 49, 591, 219},  // instruction panel face
    {FRAME_COLOUR, BORDER, 262, 49, 390, 91},      // Show Image border
    {FRAME_COLOUR, BORDER, 262, 112, 390, 154},    // Previous Image border
    {FRAME_COLOUR, BORDER, 262, 177, 390, 219},    // Next Image border
    {FRAME_COLOUR, BORDER, 402, 49, 591, 219},     // instruction panel border
};

struct ScreenText {
    std::int16_t row, column;
    const char* text;
};

constexpr ScreenText SCREEN_TEXTS[] = {
    {5, 35, "  Show Image  "},         {9, 35, "Previous Image"},
    {13, 35, "  Next Image  "},        {5, 52, "Move mouse on map "},
    {6, 52, "Click left-hand button"}, {7, 52, "to choose a place  "},
    {8, 52, "Move mouse in boxes"},    {9, 52, "to see infos & images"},
};

} // namespace

void draw_browser_screen() {
    for (const ScreenShape& shape : SCREEN_SHAPES) {
        set_colour(shape.colour);
        if (shape.control == LINE) {
            move_to(shape.x1, shape.y1);
            line_to(shape.x2, shape.y2);
        } else {
            draw_rectangle(shape.control, shape.x1, shape.y1, shape.x2, shape.y2);
        }
    }
    set_text_colour(LABEL_COLOUR);
    for (const ScreenText& text : SCREEN_TEXTS) {
        set_text_position(text.row, text.column);
        output_text(text.text);
    }
}

void redraw_map_layer() {
    restore_block(TITLE_BLOCK.x1, TITLE_BLOCK.y1, title_block, PSET);
    restore_block(BOTTOM_BLOCK.x1, BOTTOM_BLOCK.y1, bottom_block, PSET);
    restore_block(MAP_BLOCK.x1, MAP_BLOCK.y1, map_block, PSET);
    set_colour(OUTLINE_COLOUR);
    for (int n = 0; n <= catalogue.last_entry; ++n) {
        const PlaceEntry& entry = *catalogue.entries[n];
        draw_rectangle(BORDER, entry.left, entry.top, entry.right, entry.bottom);
    }
}

void draw_position_gauge(std::int16_t n) {
    set_colour(SHADOW_COLOUR);
    draw_rectangle(FILL, 624, 32, 630, 452);
    // A catalogue of one entry has no steps: its only entry is the last.
    const std::int16_t last = catalogue.last_entry;
    const auto step = static_cast<std::int16_t>(last == 0 ? 0 : 427 / last);
    auto y = static_cast<std::int16_t>(step * n + 34);
    if (y > 450 || n == last) {
        y = 450;
    }
    set_colour(OUTLINE_COLOUR);
    draw_rectangle(FILL, 626, y, 628, 450);
}

void switch_to_browser_mode() {
    set_video_mode(pc::MODE_PLANAR);
    load_palette(BROWSER_PALETTE);
}

void redraw_browser(std::int16_t n) {
    draw_browser_screen();
    redraw_map_layer();
    draw_position_gauge(n);
}

void confine_pointer() {
    mouse_set_y_limits(POINTER_TOP, POINTER_BOTTOM);
    mouse_set_x_limits(POINTER_LEFT, POINTER_RIGHT);
}
