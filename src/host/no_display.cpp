/*
 * Joins the reason into the message, then turns each line break into a space.
 */
#include "host/no_display.h"

namespace host {

std::string no_display(const std::string& why) {
    std::string line = "no display can be opened (" + why + "); use --headless to run without one";
    for (char& c : line) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return line;
}

} // namespace host
