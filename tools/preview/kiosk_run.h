// Running the kiosk program itself, headless, on a kiosk directory.
#pragma once

#include <chrono>
#include <string>

#include "image/rgb_image.h"

namespace tool {

struct KioskRun {
    int status = 0;        // the kiosk's exit status
    std::string output;    // what it printed, standard output and error
    bool snapshot = false; // the snapshot was written
    RgbImage screen;       // and what it showed
};

// Runs `kiosk --headless --input SCRIPT map catalogue adapter` in directory with a
// script that waits seconds of virtual time and then takes a snapshot. Throws
// ToolError when the program cannot be run.
KioskRun run_kiosk_snapshot(const std::string& kiosk, const std::string& directory,
                            const std::string& map, const std::string& catalogue, int adapter,
                            double seconds);

// Runs the kiosk the same way with the script's commands and then a snapshot, the
// script and the snapshot kept in scratch (a directory of the caller's); a run still
// going after limit is killed. Throws ToolError when the program cannot be run or
// does not end in time.
KioskRun run_kiosk_script(const std::string& kiosk, const std::string& directory,
                          const std::string& map, const std::string& catalogue, int adapter,
                          const std::string& commands, const std::string& scratch,
                          std::chrono::milliseconds limit);

} // namespace tool
