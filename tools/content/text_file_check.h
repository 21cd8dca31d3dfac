// What the information panel will make of an entry's text file.
#pragma once

#include <string>
#include <vector>

#include "content/findings.h"

namespace tool {

// The panel lists up to 11 reads of at most 75 characters: lines of 75 or more are
// cut, the twelfth read and what follows are not shown.
constexpr int PANEL_PIECE_CHARACTERS = 75;
constexpr int PANEL_ROWS = 11;

// Finds, line by line, what the panel will cut or show wrongly in the text file
// named name whose content is bytes.
std::vector<Finding> check_text_file(const std::string& name, const std::string& bytes);

} // namespace tool
