// vgakiosk: the kiosk program on the modelled PC, run by the window host, with
// --console by the console host, or with --headless by the headless host.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "app/startup.h"
#include "host/command_line/host_options.h"
#include "host/console/console_host.h"
#include "host/headless/headless_host.h"
#include "host/window/window_host.h"
#include "platform/adapter.h"
#include "platform/host.h"
#include "platform/interrupt.h"
#include "platform/memory.h"
#include "platform/mouse_driver.h"
#include "platform/trace.h"

namespace {

// Prints the reason and hands the status back for main to return: 2 for options, a script or a
// trace file that cannot be used, 1 when the console or window host does not open.
int refuse(const std::string& reason, int status) {
    std::fprintf(stderr, "vgakiosk: %s\n", reason.c_str());
    return status;
}

} // namespace

int main(int argc, char** argv) {
    pc::record_os_interrupts(); // a Ctrl-C from now on is kept for the program
    auto parsed = host::parse_options(argc, argv);
    if (const auto* reason = std::get_if<std::string>(&parsed)) {
        return refuse(*reason, 2);
    }
    host::Options& options = std::get<host::Options>(parsed);
    // Help and version end here, before the machine is set up; with both given, help wins.
    if (options.help) {
        std::fputs(host::usage_text().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::puts("vgakiosk " VGAKIOSK_VERSION);
        return 0;
    }
    if (const std::string note = host::one_dash_note(options); !note.empty()) {
        std::fprintf(stderr, "vgakiosk: %s\n", note.c_str());
    }

    // The adapter and mouse are set up before a host is attached, because the headless host's
    // start may at once move the pointer or render the screen.
    pc::reset_adapter(!options.no_vga);
    pc::install_mouse_driver(!options.no_mouse);
    for (const auto& [site, nth] : options.failing_allocations) {
        pc::fail_allocation(site, nth);
    }
    if (!options.trace.empty() && !pc::trace_open(options.trace.c_str())) {
        return refuse("cannot write the trace file " + options.trace + ": " + std::strerror(errno),
                      2);
    }

    std::string error;
    std::unique_ptr<pc::Host> machine_host;
    if (options.headless) {
        auto headless = host::open_headless_host(options, error);
        if (!headless) {
            return refuse(error, 2);
        }
        // Attached before start, since the commands run there act on the PC, and a snapshot that
        // cannot be written powers it off. The move below passes on ownership only: the host
        // object stays at its address, so the reference given to attach_host still holds.
        pc::attach_host(*headless);
        headless->start();
        machine_host = std::move(headless);
    } else {
        machine_host =
            options.console ? host::open_console_host() : host::open_window_host(options, error);
        if (!machine_host) {
            return refuse(error, 1);
        }
        pc::attach_host(*machine_host);
    }

    // The count is taken before the null pointer is added, so a name and two arguments give a
    // count of 3 and four pointers, the last null, as in main's own argv. The vector and
    // machine_host are locals of main and so outlive the program's run.
    std::vector<char*> program_argv = options.program_arguments;
    const int program_argc = static_cast<int>(program_argv.size());
    program_argv.push_back(nullptr);
    vgakiosk_main(program_argc, program_argv.data());
}
