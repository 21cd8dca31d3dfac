// The manifest's characters looked over before the TOML parser sees them: the parser
// is not safe on every input (a character beyond ASCII outside quotes, a NUL byte),
// and its words for a string left open are the parser's, not the author's.
#pragma once

#include <string>

namespace tool {

// Throws ToolError "NAME:LINE:COLUMN: what" (columns in characters, from 1) for
// bytes that are not UTF-8, a control character other than tab and the line ends, a
// character beyond ASCII outside quotes and comments, or a string without its
// closing quote.
void guard_manifest_text(const std::string& text, const std::string& name);

} // namespace tool
