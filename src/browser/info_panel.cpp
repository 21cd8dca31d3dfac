// The information panel: the entry's outline highlighted and up to PANEL_ROWS pieces
// of its text file listed in text rows PANEL_FIRST_ROW to PANEL_LAST_ROW.
#include "browser/info_panel.h"

#include <cstring>

#include "browser/screen.h"
#include "display/graphics.h"
#include "kiosk_format/catalogue_format.h"
#include "kiosk_format/colours.h"
#include "kiosk_format/exits.h"
#include "kiosk_format/screen_layout.h"
#include "picture/catalogue.h"
#include "picture/file_notes.h"
#include "picture/line_buffer.h"
#include "platform/fatal_exit.h"
#include "platform/files.h"

// Callers keep the mouse pointer hidden while this draws. It overwrites the shared line_buffer, so
// a picture name left there is lost.
void show_place_info(std::int16_t n) {
    char name[TEXT_NAME_BYTES];
    // For example, "abc.raw" plus its line end is 8 characters; 4 are kept, giving "abc.txt".
    derive_text_name(catalogue.picture_names[n], name);
    pc::File* text = pc::file_open(name, true);
    if (text == nullptr) {
        note_open_failure(name, KioskFile::content);
        pc::fatal_exit(EXIT_TEXT_FILE_ERROR.message, EXIT_TEXT_FILE_ERROR.code);
    }

    const PlaceEntry& entry = *catalogue.entries[n];
    set_colour(HIGHLIGHT_COLOUR);
    // This outline stays highlighted until select_on_map repaints it in OUTLINE_COLOUR or
    // redraw_map_layer redraws them all.
    draw_rectangle(BORDER, entry.left, entry.top, entry.right, entry.bottom);
    set_colour(BACKGROUND_COLOUR);
    // Wipes the previous entry's text, since a shorter text would leave old rows showing.
    draw_rectangle(FILL, PANEL_AREA.x1, PANEL_AREA.y1, PANEL_AREA.x2, PANEL_AREA.y2);
    set_text_colour(INFO_TEXT_COLOUR);

    // Starts one row early because the loop increments before drawing, so the first piece lands on
    // PANEL_FIRST_ROW.
    int row = PANEL_FIRST_ROW - 1;
    while (pc::file_gets(line_buffer, PANEL_PIECE_CHARACTERS + 1, text) != nullptr) {
        if (++row > PANEL_LAST_ROW) {
            break;
        }
        set_text_position(static_cast<std::int16_t>(row), PANEL_COLUMN);
        output_text(line_buffer);
    }
    pc::file_close(text);
}
