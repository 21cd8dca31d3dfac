// The demo kiosk for tests that take it as content: made once, by CTest's fixture
// (which names it in VGAKIOSK_DEMO_DIR) or else once by this process, and copied into
// each test's own directory, where the test may change it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "demo/demo_kiosk.h"
#include "tools/support/temp_dir.h"

namespace tool_tests {

struct DemoCopy {
    std::string source; // DIR/source
    std::string kiosk;  // DIR/kiosk, built from it
};

inline DemoCopy copy_demo(const TempDir& dir) {
    static const TempDir own;
    static const std::string made = [] {
        const char* fixture = std::getenv("VGAKIOSK_DEMO_DIR");
        if (fixture != nullptr &&
            std::filesystem::is_regular_file(std::filesystem::path(fixture) / "kiosk" /
                                             tool::demo::CATALOGUE_NAME)) {
            return std::string(fixture);
        }
        tool::demo::write_demo_kiosk(own.path());
        return own.path();
    }();
    std::filesystem::copy(made, dir.path(), std::filesystem::copy_options::recursive);
    return {dir.file("source"), dir.file("kiosk")};
}

} // namespace tool_tests
