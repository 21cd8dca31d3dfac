// What the information panel will make of an entry's text file.
#pragma once

#include <string>
#include <vector>

#include "content/findings.h"
#include "kiosk_format/screen_layout.h"

namespace tool {

// The panel lists up to PANEL_ROWS reads of at most PANEL_PIECE_CHARACTERS: longer
// lines are cut, the reads after the last row are not shown. Finds, line by line,
// what the panel will cut or show wrongly in the text file
// named name whose content is bytes.
std::vector<Finding> check_text_file(const std::string& name, const std::string& bytes);

} // namespace tool
