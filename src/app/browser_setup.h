// Building the browser for the first time.
#pragma once

void set_up_browser(const char* map_argument, const char* catalogue_argument);
