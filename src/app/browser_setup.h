// Building the browser for the first time.
#pragma once

#include <string>

// The map file's name, the first argument, whatever its length.
extern std::string map_name;

void set_up_browser(const char* map_argument, const char* catalogue_argument);
