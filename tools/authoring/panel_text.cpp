#include "authoring/panel_text.h"

#include <string_view>

#include "content/text_file_check.h"
#include "text/text_cp437.h"

namespace tool {

namespace {

struct Line {
    std::string text;
    int source_line;
};

// Cuts one line at the last blank within the panel's width, or at its width when
// it has none there; each piece is cut off the front in place, so that a line of any
// length takes time in proportion to it.
void wrap(std::string_view rest, int source_line, std::vector<Line>& out) {
    const auto columns = static_cast<std::size_t>(PANEL_WRAP_COLUMNS);
    while (rest.size() > columns) {
        std::size_t cut = rest.rfind(' ', columns);
        std::size_t next = cut + 1;
        if (cut == std::string_view::npos || cut == 0) {
            cut = next = columns;
        }
        out.push_back({std::string(rest.substr(0, cut)), source_line});
        rest.remove_prefix(next);
    }
    out.push_back({std::string(rest), source_line});
}

} // namespace

PanelText make_panel_text(const std::string& utf8) {
    const TextConversion converted = utf8_to_cp437(utf8);
    PanelText result;
    result.lookalikes = lookalike_note(converted);
    for (const auto& p : converted.problems) {
        result.problems.push_back({p.line, p.what});
    }
    std::vector<Line> lines;
    int source_line = 1;
    for (std::size_t at = 0; at < converted.cp437.size(); ++source_line) {
        const std::size_t end = converted.cp437.find("\r\n", at);
        const std::size_t stop = end == std::string::npos ? converted.cp437.size() : end;
        wrap(std::string_view(converted.cp437).substr(at, stop - at), source_line, lines);
        at = end == std::string::npos ? stop : end + 2;
    }
    while (!lines.empty() && lines.back().text.find_first_not_of(' ') == std::string::npos) {
        lines.pop_back();
    }
    if (static_cast<int>(lines.size()) > PANEL_ROWS) {
        const Line& first_cut = lines[PANEL_ROWS];
        result.first_cut_line = first_cut.source_line;
        result.problems.push_back(
            {first_cut.source_line,
             "the text has " + std::to_string(lines.size()) + " lines once wrapped at " +
                 std::to_string(PANEL_WRAP_COLUMNS) + " columns and the panel shows " +
                 std::to_string(PANEL_ROWS) + ": the lines from '" + cp437_to_utf8(first_cut.text) +
                 "' on are left out"});
        lines.resize(PANEL_ROWS);
    }
    for (const Line& l : lines) {
        result.cp437 += l.text + "\r\n";
    }
    return result;
}

} // namespace tool
