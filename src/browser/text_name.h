// The name of an entry's text file, derived from its stored picture line. A file of
// its own, so that the content tools can use the rule without the panel.
#pragma once

// The text file name of a stored picture line: its last four characters dropped,
// "txt" appended. name must hold LINE_BUFFER_BYTES + 3 bytes.
void derive_text_name(const char* picture_line, char* name);
