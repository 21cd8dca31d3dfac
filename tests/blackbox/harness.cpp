#include "blackbox/harness.h"

#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace blackbox {

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// A pipe whose ends the child does not inherit unless they are duplicated for it.
struct Pipe {
    int read_end = -1;
    int write_end = -1;
    Pipe() {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) {
            fail("pipe2");
        }
        read_end = ends[0];
        write_end = ends[1];
    }
    ~Pipe() {
        close_read();
        close_write();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    void close_read() {
        if (read_end >= 0) {
            ::close(read_end);
            read_end = -1;
        }
    }
    void close_write() {
        if (write_end >= 0) {
            ::close(write_end);
            write_end = -1;
        }
    }
};

struct SpawnActions {
    posix_spawn_file_actions_t actions;
    SpawnActions() { posix_spawn_file_actions_init(&actions); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
};

int remaining_ms(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Reads both pipes until they close or the deadline passes; false on the deadline.
bool drain(Pipe& out, Pipe& err, RunResult& result, Clock::time_point deadline) {
    for (;;) {
        pollfd fds[2] = {{out.read_end, POLLIN, 0}, {err.read_end, POLLIN, 0}};
        if (fds[0].fd < 0 && fds[1].fd < 0) {
            return true;
        }
        const int ready = ::poll(fds, 2, remaining_ms(deadline));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready < 0) {
            fail("poll");
        }
        if (ready == 0) {
            return false;
        }
        Pipe* pipes[2] = {&out, &err};
        std::string* texts[2] = {&result.out, &result.err};
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            char buffer[65536];
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                texts[i]->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                pipes[i]->close_read();
            }
        }
    }
}

// Waits for the child until the deadline; false if it is still running then.
bool reap(pid_t child, int& status, Clock::time_point deadline) {
    for (;;) {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) {
            return true;
        }
        if (done < 0 && errno != EINTR) {
            fail("waitpid");
        }
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::optional<Image> read_ppm(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    auto field = [&in](int& value) {
        in >> std::ws;
        while (in.peek() == '#') {
            std::string comment;
            std::getline(in, comment);
            in >> std::ws;
        }
        return static_cast<bool>(in >> value);
    };
    if (!(in >> magic) || magic != "P6" || !field(width) || !field(height) || !field(maximum) ||
        maximum != 255 || width <= 0 || height <= 0 || !std::isspace(in.get())) {
        return std::nullopt;
    }
    Image image{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 3)};
    in.read(reinterpret_cast<char*>(image.rgb.data()),
            static_cast<std::streamsize>(image.rgb.size()));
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
    std::string name = (std::filesystem::temp_directory_path() / "vgakiosk-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) {
        fail("mkdtemp");
    }
    path_ = name;
}

KioskDir::~KioskDir() {
    std::error_code ignored;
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

RunResult run_process(const std::string& binary, const KioskDir& dir,
                      const std::vector<std::string>& arguments,
                      std::chrono::milliseconds timeout) {
    std::vector<char*> argv;
    std::string name = binary;
    argv.push_back(name.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    Pipe out, err;
    SpawnActions spawn;
    posix_spawn_file_actions_addopen(&spawn.actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&spawn.actions, out.write_end, 1);
    posix_spawn_file_actions_adddup2(&spawn.actions, err.write_end, 2);
    posix_spawn_file_actions_addchdir_np(&spawn.actions, dir.path().c_str());
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, binary.c_str(), &spawn.actions, nullptr, argv.data(), environ);
    if (spawned != 0) {
        errno = spawned;
        fail("posix_spawn " + binary);
    }
    out.close_write();
    err.close_write();

    RunResult result;
    const Clock::time_point deadline = Clock::now() + timeout;
    int status = 0;
    if (!drain(out, err, result, deadline) || !reap(child, status, deadline)) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        result.timed_out = true;
    }
    if (WIFEXITED(status)) {
        result.exit_status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

RunResult run_vgakiosk(const KioskDir& dir, const std::vector<std::string>& arguments,
                       std::chrono::milliseconds timeout) {
    return run_process(VGAKIOSK_BINARY, dir, arguments, timeout);
}

RunResult run_headless(const KioskDir& dir, std::string_view script,
                       const std::vector<std::string>& arguments,
                       std::chrono::milliseconds timeout) {
    dir.write_text("input.script", script);
    std::vector<std::string> all = {"--headless", "--input", "input.script"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return run_vgakiosk(dir, all, timeout);
}

Image::Rgb Image::at(int x, int y) const {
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

} // namespace blackbox
