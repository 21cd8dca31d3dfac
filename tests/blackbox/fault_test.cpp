// Every allocation of the program can fail: --fail-alloc makes the Nth one at a site
// fail, and the program must end with that site's own message and exit status, in
// text mode, without a sanitizer report, or (past the site's last allocation) run on.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "blackbox/harness.h"
#include "blackbox/messages.h"
#include "blackbox/sample_kiosk.h"
#include "blackbox/timed_script.h"

namespace blackbox {
namespace {

struct Fault {
    const char* name;
    std::string site; // SITE:N as the option takes it
    int adapter;
    int status;          // the exit status
    std::string message; // on standard output
    int code;            // the code that the trace's exit line gives
};

// The sample kiosk: 30 s of the attract show; a click at 20 s brings the browser back,
// Show Image at 25 s views entry 0's picture, and a click at 30 s ends the view.
std::string visit_viewing_entry_0() {
    TimedScript script;
    script.at(20, "click 125 120");
    script.at(25, "click " + std::to_string(SHOW_IMAGE.x) + " " + std::to_string(SHOW_IMAGE.y));
    script.at(30, "click");
    return script.text(40);
}

class AllocationFault : public testing::TestWithParam<Fault> {};

TEST_P(AllocationFault, EndsWithItsOwnMessageAndStatus) {
    const Fault& f = GetParam();
    KioskDir dir;
    write_sample_kiosk(dir);
    std::vector<std::string> arguments = {"--fail-alloc", f.site, "--trace", "trace.log"};
    for (const std::string& argument : sample_arguments(f.adapter)) {
        arguments.push_back(argument);
    }
    const RunResult run = run_headless(dir, visit_viewing_entry_0(), arguments);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exit_status, f.status);
    EXPECT_EQ(run.out, f.message);
    // A raw file read without memory for its rows says which file; memory that the
    // program's own message names needs no more.
    if (f.site.rfind("scratch-row", 0) == 0 && f.status != 0) {
        EXPECT_NE(run.err.find("': no memory to read it\n"), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    } else {
        EXPECT_EQ(run.err, "");
    }

    std::ifstream trace(dir.file("trace.log"));
    std::string line, last_mode, exit_event;
    while (std::getline(trace, line)) {
        const std::string event = line.substr(line.find(' ') + 1);
        if (event.rfind("mode-set ", 0) == 0) {
            last_mode = event.substr(9, 2);
        } else if (event.rfind("exit ", 0) == 0) {
            exit_event = event;
        }
    }
    EXPECT_EQ(last_mode, "03");
    EXPECT_EQ(exit_event, "exit " + std::to_string(f.code));
}

// The kiosk's allocations in order: the picture buffer (its table, then 400 rows), the
// palette at each load (cube at start-up, browser at set-up, again on each return to
// the browser), the scratch row at each raw file read (first.vga, text1.vga,
// text2.vga, the map, then each picture), the catalogue (names table, 4 name slots,
// entries table, 4 records), the 3 saved blocks, and on plain VGA the halved row at
// each picture shown.
INSTANTIATE_TEST_SUITE_P(
    Faults, AllocationFault,
    testing::Values(
        Fault{"picture_buffer_table", "picture-buffer", 1, 252, "Memory problem...", -4},
        Fault{"picture_buffer_row_0", "picture-buffer:2", 1, 252, "Memory problem...", -4},
        Fault{"picture_buffer_200th_row", "picture-buffer:201", 1, 252, "Memory problem...", -4},
        Fault{"picture_buffer_last_row", "picture-buffer:401", 1, 252, "Memory problem...", -4},
        Fault{"picture_buffer_after_the_last", "picture-buffer:402", 1, 0, PROGRAM_TERMINATED, 0},
        Fault{"palette_cube_at_start_up", "palette", 1, 255, "Memory promblem...", -1},
        Fault{"palette_browser_at_set_up", "palette:2", 1, 255, "Memory promblem...", -1},
        Fault{"palette_after_the_attract_show", "palette:3", 1, 255, "Memory promblem...", -1},
        Fault{"palette_after_the_picture_view", "palette:4", 2, 255, "Memory promblem...", -1},
        Fault{"palette_after_the_last", "palette:5", 1, 0, PROGRAM_TERMINATED, 0},
        // Plain VGA loads the colour cube again for every picture it shows.
        Fault{"palette_plain_vga_splash", "palette:2", 0, 255, "Memory promblem...", -1},
        Fault{"scratch_row_first_vga", "scratch-row", 1, 251, "Text error...", -5},
        Fault{"scratch_row_text1_vga", "scratch-row:2", 1, 251, "Text error...", -5},
        Fault{"scratch_row_text2_vga", "scratch-row:3", 1, 251, "Text error...", -5},
        Fault{"scratch_row_map", "scratch-row:4", 1, 251, "Map name error...", -5},
        Fault{"scratch_row_entry_0_picture", "scratch-row:5", 1, 245, "Image name error", -11},
        Fault{"scratch_row_entry_1_picture", "scratch-row:6", 0, 245, "Image name error", -11},
        Fault{"catalogue_names_table", "catalogue", 1, 247, "Memory problem...", -9},
        Fault{"catalogue_first_name_slot", "catalogue:2", 1, 247, "Memory problem...", -9},
        Fault{"catalogue_last_name_slot", "catalogue:5", 1, 247, "Memory problem...", -9},
        Fault{"catalogue_entries_table", "catalogue:6", 1, 247, "Memory problem...", -9},
        Fault{"catalogue_last_record", "catalogue:10", 1, 247, "Memory problem...", -9},
        Fault{"catalogue_after_the_last", "catalogue:11", 1, 0, PROGRAM_TERMINATED, 0},
        Fault{"block_map", "block", 1, 250, "Memory problem...", -6},
        Fault{"block_title", "block:2", 2, 250, "Memory problem...", -6},
        Fault{"block_bottom", "block:3", 0, 250, "Memory problem...", -6},
        Fault{"block_after_the_last", "block:4", 1, 0, PROGRAM_TERMINATED, 0},
        Fault{"halved_row_splash", "halved-row", 0, 219, "Memory Problem...", -37},
        Fault{"halved_row_attract_show", "halved-row:2", 0, 219, "Memory Problem...", -37},
        Fault{"halved_row_picture_view", "halved-row:5", 0, 219, "Memory Problem...", -37},
        Fault{"halved_row_unused_on_super_vga", "halved-row", 2, 0, PROGRAM_TERMINATED, 0}),
    [](const testing::TestParamInfo<Fault>& info) { return info.param.name; });

} // namespace
} // namespace blackbox
