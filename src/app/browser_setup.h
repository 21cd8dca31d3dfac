// Building the browser for the first time.
#pragma once

// The map file's name, the first argument, whatever its length.
extern const char* map_name;

void set_up_browser(const char* map_argument, const char* catalogue_argument);
