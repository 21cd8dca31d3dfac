// Runs the built vgakiosk as a black box: in a fresh kiosk directory, with
// arguments and an input script, and reads back what it wrote.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/child_process.h"

namespace blackbox {

// A fresh temporary directory, removed with everything in it at the end.
class KioskDir {
  public:
    KioskDir();
    ~KioskDir();
    KioskDir(const KioskDir&) = delete;
    KioskDir& operator=(const KioskDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path file(std::string_view name) const { return path_ / name; }

    void write_bytes(std::string_view name, const std::vector<std::uint8_t>& bytes) const;
    void write_text(std::string_view name, std::string_view text) const;

  private:
    std::filesystem::path path_;
};

struct RunResult {
    int exit_status = -1; // -1 unless the process ended by itself
    int signal = 0;       // the signal that ended it, if one did
    bool timed_out = false;
    std::string out;
    std::string err;
};

// Every time limit here guards against a hang, never a speed: the limits given are
// ample for the build as made for use on a busy machine, and each is multiplied by
// the build's VGAKIOSK_TIMEOUT_SCALE (larger for the sanitizers and qemu-user), or by
// the environment variable of that name.
constexpr std::chrono::seconds DEFAULT_TIMEOUT{60};
std::chrono::milliseconds hang_limit(std::chrono::milliseconds limit);

// The demo kiosk as `vgakiosk-tool demo DIR` writes it (DIR/source, DIR/kiosk), made
// once: by CTest's fixture, which names it in VGAKIOSK_DEMO_DIR, or else once by this
// process. Tests only read it; one that changes it works on a copy.
const std::filesystem::path& demo_kiosk();

// Waits for child, reading its output; one still running after hang_limit(timeout) is
// killed and the result says it timed out.
RunResult finish(tool::ChildProcess& child, std::chrono::milliseconds timeout = DEFAULT_TIMEOUT);

// The command that runs a built binary with arguments: the binary itself, or the
// emulator that runs it when the binaries were built for another machine.
std::vector<std::string> command_line(const std::string& binary,
                                      const std::vector<std::string>& arguments);

// Runs binary with arguments in dir as working directory, standard input empty;
// a run that outlasts timeout is killed.
RunResult run_process(const std::string& binary, const KioskDir& dir,
                      const std::vector<std::string>& arguments,
                      std::chrono::milliseconds timeout = DEFAULT_TIMEOUT);

// vgakiosk-tool with exactly these arguments, in dir.
RunResult run_tool(const KioskDir& dir, const std::vector<std::string>& arguments);

// The bytes of a file; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);

// The number of lines of a program's output: its newlines.
int lines(const std::string& text);

// vgakiosk with exactly these arguments.
RunResult run_vgakiosk(const KioskDir& dir, const std::vector<std::string>& arguments,
                       std::chrono::milliseconds timeout = DEFAULT_TIMEOUT);

// The arguments --headless --input SCRIPT followed by arguments, the script written
// into dir as "input.script".
std::vector<std::string> headless_arguments(const KioskDir& dir, std::string_view script,
                                            const std::vector<std::string>& arguments);

// vgakiosk with headless_arguments.
RunResult run_headless(const KioskDir& dir, std::string_view script,
                       const std::vector<std::string>& arguments,
                       std::chrono::milliseconds timeout = DEFAULT_TIMEOUT);

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // 3 bytes a pixel, top row first

    struct Rgb {
        std::uint8_t r, g, b;
        bool operator==(const Rgb&) const = default;
    };
    Rgb at(int x, int y) const;
};

// A snapshot read back: binary PPM (P6, maximum 255) or PNG by the file's ending;
// nullopt when it is missing or not such an image.
std::optional<Image> read_image(const std::filesystem::path& path);

} // namespace blackbox
