/*
 * Starts the built binaries in a temporary directory and turns what they leave behind into values
 * a test can compare. The run helpers narrow down to run_process, which builds the command, starts
 * the child in the directory and hands it to finish; there the time limit is scaled and the
 * child's status and output are copied into a RunResult. Failures to set up a test throw, while an
 * image that can't be decoded comes back as nullopt and an unreadable file as an empty string.
 */
#include "blackbox/harness.h"

#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/child_process.h"

namespace blackbox {

namespace {

// Reads errno, so call it straight after the failing call, before anything else can change it.
[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

std::optional<Image> read_ppm(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    // Reads one header number, first skipping white space and any run of # comment lines, which
    // may stand before each of the three numbers.
    auto field = [&in](int& value) {
        in >> std::ws;
        while (in.peek() == '#') {
            std::string comment;
            std::getline(in, comment);
            in >> std::ws;
        }
        return static_cast<bool>(in >> value);
    };
    // The last test consumes exactly one white-space byte after the maximum. Skipping more would
    // eat leading pixel bytes that happen to equal a space or newline.
    if (!(in >> magic) || magic != "P6" || !field(width) || !field(height) || !field(maximum) ||
        maximum != 255 || width <= 0 || height <= 0 || !std::isspace(in.get())) {
        return std::nullopt;
    }
    Image image{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 3)};
    in.read(reinterpret_cast<char*>(image.rgb.data()),
            static_cast<std::streamsize>(image.rgb.size()));
    // A file with too few pixel bytes is refused; extra bytes after them go unnoticed.
    if (in.gcount() != static_cast<std::streamsize>(image.rgb.size())) {
        return std::nullopt;
    }
    return image;
}

std::optional<Image> read_png(const std::filesystem::path& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        return std::nullopt;
    }
    // Set between the two read calls: the first fills in the file's own format, and PNG_IMAGE_SIZE
    // below depends on this one, giving 3 bytes a pixel.
    png.format = PNG_FORMAT_RGB;
    Image image{static_cast<int>(png.width), static_cast<int>(png.height),
                std::vector<std::uint8_t>(PNG_IMAGE_SIZE(png))};
    if (png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) == 0) {
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}

} // namespace

KioskDir::KioskDir() {
    // mkdtemp replaces the six X's in place, so the name needs a writable buffer.
    std::string name = (std::filesystem::temp_directory_path() / "vgakiosk-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) {
        fail("mkdtemp");
    }
    path_ = name;
}

KioskDir::~KioskDir() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

void KioskDir::write_bytes(std::string_view name, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream out(file(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + file(name).string());
    }
}

void KioskDir::write_text(std::string_view name, std::string_view text) const {
    write_bytes(name, std::vector<std::uint8_t>(text.begin(), text.end()));
}

std::chrono::milliseconds hang_limit(std::chrono::milliseconds limit) {
    // Worked out once, at the first call. The environment overrides the build's value, and
    // anything below 1, or text that atof reads as 0, becomes 1. A scale of 1.5 turns 60000 ms
    // into 90000.
    static const double scale = [] {
        const char* text = std::getenv("VGAKIOSK_TIMEOUT_SCALE");
        const double value = text != nullptr ? std::atof(text) : VGAKIOSK_TIMEOUT_SCALE;
        return value >= 1.0 ? value : 1.0;
    }();
    return std::chrono::milliseconds(static_cast<std::int64_t>(limit.count() * scale));
}

const std::filesystem::path& demo_kiosk() {
    // Static and declared before path, whose initialiser uses it, so a demo written here lasts
    // until the process exits.
    static const KioskDir own;
    static const std::filesystem::path path = [] {
        const char* made = std::getenv("VGAKIOSK_DEMO_DIR");
        // The named directory counts only if its catalogue is there; otherwise the demo is made in
        // own.
        if (made != nullptr && std::filesystem::is_regular_file(std::filesystem::path(made) /
                                                                "kiosk" / "catalogue.txt")) {
            return std::filesystem::path(made);
        }
        const RunResult result =
            run_process(VGAKIOSK_TOOL_BINARY, own, {"demo", own.path().string()});
        if (result.exit_status != 0) {
            throw std::runtime_error("vgakiosk-tool demo failed: " + result.err);
        }
        return own.path();
    }();
    return path;
}

RunResult finish(tool::ChildProcess& child, std::chrono::milliseconds timeout) {
    RunResult result;
    // Scaling happens here, so callers pass plain limits; one already scaled would be multiplied
    // twice.
    result.timed_out = !child.finish(std::chrono::steady_clock::now() + hang_limit(timeout));
    result.exit_status = child.exit_status();
    result.signal = child.end_signal();
    result.out = child.output();
    result.err = child.error_output();
    return result;
}

std::vector<std::string> command_line(const std::string& binary,
                                      const std::vector<std::string>& arguments) {
    std::vector<std::string> command;
#ifdef VGAKIOSK_EMULATOR
    // Must come first: the emulator is then the program started, and the binary its first
    // argument.
    command.push_back(VGAKIOSK_EMULATOR);
#endif
    command.push_back(binary);
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

RunResult run_process(const std::string& binary, const KioskDir& dir,
                      const std::vector<std::string>& arguments,
                      std::chrono::milliseconds timeout) {
    tool::ChildProcess child(command_line(binary, arguments), dir.path().string());
    return finish(child, timeout);
}

RunResult run_vgakiosk(const KioskDir& dir, const std::vector<std::string>& arguments,
                       std::chrono::milliseconds timeout) {
    return run_process(VGAKIOSK_BINARY, dir, arguments, timeout);
}

std::vector<std::string> headless_arguments(const KioskDir& dir, std::string_view script,
                                            const std::vector<std::string>& arguments) {
    // Replaces the script of an earlier run in the same directory. The relative name below works
    // because the child runs in dir.
    dir.write_text("input.script", script);
    std::vector<std::string> all = {"--headless", "--input", "input.script"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return all;
}

RunResult run_headless(const KioskDir& dir, std::string_view script,
                       const std::vector<std::string>& arguments,
                       std::chrono::milliseconds timeout) {
    return run_vgakiosk(dir, headless_arguments(dir, script, arguments), timeout);
}

Image::Rgb Image::at(int x, int y) const {
    // Rows lie end to end: in a 640-wide image, x 2, y 1 gives (640 + 2) * 3 = 1926. Keep x below
    // width, since a larger one lands in a later row and the checked access stops only an index
    // past the whole buffer.
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return {rgb.at(i), rgb.at(i + 1), rgb.at(i + 2)};
}

std::optional<Image> read_image(const std::filesystem::path& path) {
    const std::string ending = path.extension().string();
    if (ending == ".png" || ending == ".PNG") {
        return read_png(path);
    }
    return read_ppm(path);
}

RunResult run_tool(const KioskDir& dir, const std::vector<std::string>& arguments) {
    return run_process(VGAKIOSK_TOOL_BINARY, dir, arguments);
}

std::string read_file(const std::filesystem::path& path) {
    // Binary mode keeps carriage returns, which tests compare byte for byte.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return std::move(bytes).str();
}

int lines(const std::string& text) {
    // Text after the last newline isn't counted: "a\nb" gives 1.
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

} // namespace blackbox
