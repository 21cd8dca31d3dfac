#include "host/headless/headless_host.h"

#include <cstdio>
#include <limits>
#include <utility>

#include "host/frame.h"
#include "host/headless/snapshot.h"
#include "host/process_end.h"
#include "platform/console.h"
#include "platform/interrupt.h"
#include "platform/mouse_driver.h"
#include "platform/trace.h"

namespace host {

namespace {

constexpr std::uint64_t NEVER = std::numeric_limits<std::uint64_t>::max();
// Without an input script the program runs this long with no input, then ends as at
// the end of a script.
constexpr std::uint64_t RUN_WITHOUT_INPUT_MS = 3600 * 1000;

template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
// Spelled out for compilers without deduction for aggregates (clang before 17).
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

void take_snapshot(const TakeSnapshot& snapshot) {
    Frame frame;
    render_frame(frame);
    std::string error;
    if (!write_snapshot(frame, snapshot.file, snapshot.png, error)) {
        // A run whose snapshots are lost is of no use to whoever reads them: it ends here.
        std::fprintf(stderr, "vgakiosk: cannot write snapshot %s: %s\n", snapshot.file.c_str(),
                     error.c_str());
        pc::power_off(2);
    }
}

void act(const Action& action) {
    std::visit(Overloaded{
                   [](const MovePointer& move) { pc::mouse_moved_to(move.x, move.y); },
                   [](const ChangeButton& change) {
                       pc::mouse_button_changed(change.button, change.down);
                   },
                   [](const QueueKey& key) { pc::console_queue_key(key.ascii, key.scan); },
                   [](const RaiseInterrupt&) { pc::raise_interrupt(); },
                   [](const TakeSnapshot& snapshot) { take_snapshot(snapshot); },
               },
               action);
}

} // namespace

HeadlessHost::HeadlessHost(std::optional<Script> script, std::string exit_snapshot)
    : script_(script ? std::move(*script) : Script{{}, RUN_WITHOUT_INPUT_MS}),
      exit_snapshot_(std::move(exit_snapshot)) {}

void HeadlessHost::start() {
    if (now_ms_ >= next_due_ms_) {
        run_due_commands();
    }
}

void HeadlessHost::run_due_commands() {
    const std::vector<ScriptCommand>& commands = script_.commands;
    while (next_command_ < commands.size() && commands[next_command_].due_ms <= now_ms_) {
        act(commands[next_command_++].action);
    }
    if (next_command_ < commands.size()) {
        next_due_ms_ = commands[next_command_].due_ms;
        return;
    }
    if (!ended_ && now_ms_ >= script_.end_ms) {
        // The script has run out: end the program as Ctrl-C would.
        ended_ = true;
        pc::raise_interrupt();
    }
    next_due_ms_ = ended_ ? NEVER : script_.end_ms;
}

void HeadlessHost::power_off(int status) {
    // Taken once: an exit snapshot that cannot be written powers off again, with 2.
    if (const std::string file = std::exchange(exit_snapshot_, {}); !file.empty()) {
        take_snapshot(TakeSnapshot{file, file.ends_with(".png")});
    }
    end_process(status);
}

std::unique_ptr<HeadlessHost> open_headless_host(const Options& options, std::string& error) {
    std::optional<Script> script;
    if (!options.input.empty()) {
        script = read_script(options.input, error);
        if (!script) {
            return nullptr;
        }
    }
    return std::make_unique<HeadlessHost>(std::move(script), options.exit_snapshot);
}

} // namespace host
