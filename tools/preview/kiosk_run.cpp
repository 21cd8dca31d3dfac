/*
 * Runs the kiosk program headless as a child process and brings back what it printed, how it ended
 * and the picture it saved. run_kiosk_snapshot supplies a wait command and a temporary directory
 * and leaves the rest to run_kiosk_script, which adds the snapshot command and waits up to the
 * limit. A kiosk that ends without a picture is a result and not an exception, so a caller must
 * look at snapshot before using screen.
 */
#include "preview/kiosk_run.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "image/image_io.h"
#include "support/atomic_file.h"
#include "support/child_process.h"
#include "support/tool_error.h"

namespace tool {

namespace {

// Far more than the headless kiosk needs: its clock is virtual.
constexpr int TIME_LIMIT_MS = 60000;

class TempDirectory {
  public:
    TempDirectory() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vgakiosk-preview-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw ToolError("cannot make a temporary directory: " +
                            std::string(std::strerror(errno)));
        }
        path_ = pattern;
    }
    ~TempDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

} // namespace

KioskRun run_kiosk_script(const std::string& kiosk, const std::string& directory,
                          const std::string& map, const std::string& catalogue, int adapter,
                          const std::string& commands, const std::string& scratch,
                          std::chrono::milliseconds limit) {
    if (access(kiosk.c_str(), X_OK) != 0) {
        throw ToolError(kiosk + ": the kiosk program is not there (give --kiosk PATH)");
    }
    const std::string script = scratch + "/screen.script";
    const std::string snapshot = scratch + "/screen.png";
    std::error_code ignored;
    // A picture left in scratch by an earlier run would pass for this one's if the kiosk ended
    // early.
    std::filesystem::remove(snapshot, ignored);
    write_file_atomically(script, commands + "snapshot " + snapshot + "\n");

    // The child works in directory, so a relative scratch would name another place for it than for
    // this function.
    ChildProcess child(
        {kiosk, "--headless", "--input", script, map, catalogue, std::to_string(adapter)},
        directory, true);
    if (!child.finish(std::chrono::steady_clock::now() + limit)) {
        throw ToolError(kiosk + " did not finish within " + std::to_string(limit.count() / 1000) +
                        " seconds");
    }
    KioskRun run;
    run.output = child.output();
    // A negative exit status stands for an end by a signal, which is reported as shells do: signal
    // 11 gives 139.
    run.status = child.exit_status() >= 0 ? child.exit_status() : 128 + child.end_signal();
    if (std::filesystem::exists(snapshot)) {
        run.screen = read_image(snapshot);
        run.snapshot = true;
    }
    return run;
}

KioskRun run_kiosk_snapshot(const std::string& kiosk, const std::string& directory,
                            const std::string& map, const std::string& catalogue, int adapter,
                            double seconds) {
    // Lives until the return, by which time the picture has been read into memory.
    const TempDirectory temp;
    return run_kiosk_script(kiosk, directory, map, catalogue, adapter,
                            "wait " + std::to_string(seconds) + "\n", temp.path(),
                            std::chrono::milliseconds(TIME_LIMIT_MS));
}

} // namespace tool
