/*
 * Holds the one shared text buffer, all zeros at program start.
 */
#include "picture/line_buffer.h"

char line_buffer[LINE_BUFFER_BYTES];
