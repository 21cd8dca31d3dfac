// The program's catalogue reader run from a fuzz target: the catalogue read into the
// program's global, or the program ended; then given back, since the program itself
// never frees it.
#pragma once

#include <string>

namespace fuzz {

// load_catalogue on the file at path: -1 when it returned, else the exit status.
int read_program_catalogue(const std::string& path);

// Frees what read_program_catalogue left in the global catalogue and checks that
// nothing else of the program's memory or files is left.
void release_program_catalogue();

} // namespace fuzz
