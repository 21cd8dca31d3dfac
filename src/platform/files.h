// Files, opened read-only as the DOS C library opened them: binary, or text, where
// a carriage return before a newline belongs to the line end and a Ctrl-Z byte (1Ah)
// ends the file. Every open stream is known, so all can be closed at once.
#pragma once

#include <cstddef>

namespace pc {

struct File;

// nullptr when the file cannot be opened for reading (missing, unreadable, or a
// directory, which DOS cannot open as a file). The file is found as DOS finds it
// (look_up_as_dos): its name's case and backslashes are no obstacle.
File* file_open(const char* name, bool text);

// Reads up to bytes bytes; the number read (binary streams).
std::size_t file_read(File* file, void* buffer, std::size_t bytes);

// Like fgets on a text stream: at most size - 1 characters, up to and including a
// newline, then a terminating zero. nullptr at end of file with nothing read.
char* file_gets(char* buffer, int size, File* file);

void file_close(File* file);
void file_close_all();
std::size_t open_files();

} // namespace pc
