// The monitor as /sys/class/drm tells it, for the status of a kiosk machine whose
// kiosk cannot say: the first connected connector, with its first (preferred) mode.
#include <gtest/gtest.h>

#include <filesystem>

#include "machine/machine_status.h"
#include "tools/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// One fake connector directory: its name, the word for its status file and the raw bytes of its
// modes file. The test adds the newline to status, while modes carries its own.
struct Output {
    const char* name;
    const char* status;
    const char* modes;
};

TEST(ConnectedMonitor, TheFirstConnectedOutputAndItsFirstMode) {
    struct Case {
        const char* what;
        std::vector<Output> outputs;
        // The connector's name without its card prefix, then the mode: "card0-HDMI-A-1" is
        // expected as "HDMI-A-1".
        std::optional<std::pair<std::string, std::string>> monitor;
    };
    const Case cases[] = {
        {"one connected",
         {{"card0-Virtual-1", "connected", "1280x800\n1024x768\n"}},
         {{"Virtual-1", "1280x800"}}},
        {"the connected one of several",
         {{"card0-DP-1", "disconnected", ""}, {"card0-HDMI-A-1", "connected", "1920x1080\n"}},
         {{"HDMI-A-1", "1920x1080"}}},
        {"none connected", {{"card0-HDMI-A-1", "disconnected", ""}}, std::nullopt},
        {"a card is no connector", {{"card0", "connected", "640x480\n"}}, std::nullopt},
        {"no display device at all", {}, std::nullopt},
    };
    // A fresh directory for each case keeps the connectors of one case out of the next. The last
    // case leaves it empty, which has to give no monitor.
    for (const Case& c : cases) {
        tool_tests::TempDir drm;
        for (const Output& output : c.outputs) {
            fs::create_directory(drm.file(output.name));
            drm.write(std::string(output.name) + "/status", std::string(output.status) + "\n");
            drm.write(std::string(output.name) + "/modes", output.modes);
        }
        const auto monitor = tool::connected_monitor(drm.path());
        // Fatal on purpose: c.monitor is read below only when both sides hold a value.
        ASSERT_EQ(monitor.has_value(), c.monitor.has_value()) << c.what;
        if (monitor) {
            EXPECT_EQ(monitor->connector, c.monitor->first) << c.what;
            EXPECT_EQ(monitor->mode, c.monitor->second) << c.what;
            EXPECT_FALSE(monitor->from_kiosk) << c.what;
        }
    }
}

} // namespace
