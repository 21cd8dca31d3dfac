// The headless host's input script, read whole before the program starts: each
// command with the virtual instant at which it acts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace host {

struct MovePointer {
    int x = 0;
    int y = 0;
    bool operator==(const MovePointer&) const = default;
};
struct ChangeButton {
    int button = 0; // 0 left, 1 right
    bool down = false;
    bool operator==(const ChangeButton&) const = default;
};
struct QueueKey {
    std::uint8_t ascii = 0;
    std::uint8_t scan = 0; // an extended key: ascii 0 and its scan code
    bool operator==(const QueueKey&) const = default;
};
struct RaiseInterrupt {
    bool operator==(const RaiseInterrupt&) const = default;
};
struct TakeSnapshot {
    std::string file;
    bool png = false; // else binary PPM
    bool operator==(const TakeSnapshot&) const = default;
};

using Action = std::variant<MovePointer, ChangeButton, QueueKey, RaiseInterrupt, TakeSnapshot>;

struct ScriptCommand {
    std::uint64_t due_ms = 0;
    Action action;
    bool operator==(const ScriptCommand&) const = default;
};

struct Script {
    std::vector<ScriptCommand> commands; // in order; due_ms never decreases
    std::uint64_t end_ms = 0;            // when the last wait has passed
};

// The script in text, or the one-line reason naming name and the line it cannot
// understand.
std::variant<Script, std::string> parse_script(std::string_view text, std::string_view name);

// The script in the file at path; nullopt, with the reason in error, when the file
// cannot be read or understood.
std::optional<Script> read_script(const std::string& path, std::string& error);

} // namespace host
