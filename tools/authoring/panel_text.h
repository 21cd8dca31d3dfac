// An entry's text as the information panel should show it: code page 437, each line
// wrapped at 74 columns so that the panel shows it whole, at most 11 lines.
#pragma once

#include <string>
#include <vector>

namespace tool {

constexpr int PANEL_WRAP_COLUMNS = 74;

struct PanelText {
    std::string cp437; // CR LF line ends
    struct Problem {
        int line; // of the source text
        std::string what;
    };
    std::vector<Problem> problems; // characters replaced by '?', lines cut off
    std::string lookalikes;        // the note on characters given look-alikes, or empty
};

// Lines longer than 74 columns are wrapped at their last blank that fits (a word
// longer than the line is split); lines beyond the panel's 11 rows are cut off.
PanelText make_panel_text(const std::string& utf8);

} // namespace tool
