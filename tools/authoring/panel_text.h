// An entry's text as the information panel should show it: code page 437, each line
// wrapped so that the panel shows it whole, at most PANEL_ROWS lines.
#pragma once

#include <string>
#include <vector>

#include "kiosk_format/screen_layout.h"

namespace tool {

// A line of PANEL_PIECE_CHARACTERS fills a piece, and its line end would be the next.
constexpr int PANEL_WRAP_COLUMNS = PANEL_PIECE_CHARACTERS - 1;

struct PanelText {
    std::string cp437; // CR LF line ends
    struct Problem {
        int line; // of the source text
        std::string what;
    };
    std::vector<Problem> problems; // characters replaced by '?', lines cut off
    std::string lookalikes;        // the note on characters given look-alikes, or empty
    int first_cut_line = 0;        // the source line where the panel cuts off, or 0
};

// Lines longer than PANEL_WRAP_COLUMNS are wrapped at their last blank that fits (a
// word longer than the line is split); lines beyond the panel's rows are cut off.
PanelText make_panel_text(const std::string& utf8);

} // namespace tool
