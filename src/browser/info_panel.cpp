// The information panel: the entry's outline highlighted and up to 11 pieces of its
// text file listed in text rows 18 to 28.
#include "browser/info_panel.h"

#include <cstring>

#include "browser/screen.h"
#include "browser/text_name.h"
#include "display/graphics.h"
#include "picture/catalogue.h"
#include "picture/file_notes.h"
#include "picture/line_buffer.h"
#include "platform/fatal_exit.h"
#include "platform/files.h"

namespace {

constexpr int PIECE_CHARACTERS = 75;
constexpr int FIRST_TEXT_ROW = 18;
constexpr int LAST_TEXT_ROW = 28;

} // namespace

void show_place_info(std::int16_t n) {
    char name[LINE_BUFFER_BYTES + 3];
    derive_text_name(catalogue.picture_names[n], name);
    pc::File* text = pc::file_open(name, true);
    if (text == nullptr) {
        note_open_failure(name, KioskFile::content);
        fatal_exit("Text file error...", -7);
    }

    const PlaceEntry& entry = *catalogue.entries[n];
    set_colour(HIGHLIGHT_COLOUR);
    draw_rectangle(BORDER, entry.left, entry.top, entry.right, entry.bottom);
    set_colour(BACKGROUND_COLOUR);
    draw_rectangle(FILL, 1, 266, 614, 454);
    set_text_colour(INFO_TEXT_COLOUR);

    int row = FIRST_TEXT_ROW - 1;
    while (pc::file_gets(line_buffer, PIECE_CHARACTERS + 1, text) != nullptr) {
        if (++row > LAST_TEXT_ROW) {
            break;
        }
        set_text_position(static_cast<std::int16_t>(row), 2);
        output_text(line_buffer);
    }
    pc::file_close(text);
}
