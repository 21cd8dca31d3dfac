// Where the hosts place a mode on display areas: for each line "WIDTH HEIGHT" read,
// the line "LEFT TOP WIDTH HEIGHT" of host::fit_4_3, so that the tests' own copy of
// the fit (tests/support/visit.py) is held to the program's.
#include "host/view.h"

#include <iostream>

int main() {
    int width = 0;
    int height = 0;
    while (std::cin >> width >> height) {
        const host::ViewRect view = host::fit_4_3(width, height);
        std::cout << view.x << ' ' << view.y << ' ' << view.width << ' ' << view.height << '\n';
    }
    return std::cin.eof() ? 0 : 1;
}
