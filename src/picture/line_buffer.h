// The one text buffer that the catalogue reader, the information panel and the
// picture-name build use in turn.
#pragma once

constexpr int LINE_BUFFER_BYTES = 81;
extern char line_buffer[LINE_BUFFER_BYTES];
