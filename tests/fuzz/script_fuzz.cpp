// The headless host's script reader on any file: a script, or a one-line reason that
// names the file and the line; commands in order, never due before an earlier one.
#include "fuzz_support.h"
#include "host/headless/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::write_file("input.script", data, size);
    std::string error;
    const std::optional<host::Script> script = host::read_script(path, error);
    if (!script) {
        fuzz::check(error.find(path) != std::string::npos, "the reason names the script");
        fuzz::check(error.find('\n') == std::string::npos, "the reason is one line");
        return 0;
    }
    std::uint64_t due = 0;
    for (const host::ScriptCommand& command : script->commands) {
        fuzz::check(command.due_ms >= due, "commands come in order of time");
        due = command.due_ms;
    }
    fuzz::check(script->end_ms >= due, "the script ends after its last command");
    return 0;
}
