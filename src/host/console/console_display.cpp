/*
 * Opens the first display device that can be started and holds it, with its mode and buffers, for
 * the life of the object. open tries the device nodes in turn; start picks an output setting,
 * builds the mode set and then the presentation from it, and sets the mode last. Size, refresh
 * interval and descriptions are all read from the setting that mode_set_ holds, so they need a
 * start that got that far. The destructor undoes these steps in an order that matters.
 */
#include "host/console/console_display.h"

#include <fcntl.h>
#include <unistd.h>
#include <xf86drm.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace host {

namespace {

// The primary nodes of the display devices, in the kernel's order.
std::vector<std::string> display_nodes() {
    std::vector<std::string> nodes;
    drmDevicePtr devices[16];
    // At most 16 devices are looked at. A negative count reports an error, and then both the loop
    // and the freeing are skipped.
    const int count = drmGetDevices2(0, devices, 16);
    for (int i = 0; i < count; ++i) {
        if ((devices[i]->available_nodes & (1 << DRM_NODE_PRIMARY)) != 0) {
            nodes.emplace_back(devices[i]->nodes[DRM_NODE_PRIMARY]);
        }
    }
    if (count > 0) {
        drmFreeDevices(devices, count);
    }
    // Sorting by path makes the order in which open tries the nodes independent of the order
    // drmGetDevices2 gave.
    std::sort(nodes.begin(), nodes.end());
    return nodes;
}

} // namespace

// Defined only here, so the constructor can be public, as make_unique needs, while other files
// cannot build the argument it asks for.
struct ConsoleDisplay::Opened {};

std::unique_ptr<ConsoleDisplay> ConsoleDisplay::open(std::string& why,
                                                     std::optional<std::uint32_t> shown) {
    const std::vector<std::string> nodes = display_nodes();
    if (nodes.empty()) {
        why = "no display device with a KMS driver in /dev/dri";
        return nullptr;
    }
    for (const std::string& node : nodes) {
        const int fd = ::open(node.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            why = node + ": " + std::strerror(errno);
            continue;
        }
        // From here the object owns fd: when start fails, the unique_ptr's end at the close of
        // this round runs the destructor, which closes it.
        auto display = std::make_unique<ConsoleDisplay>(Opened{}, fd, node);
        if (display->start(shown, why)) {
            return display;
        }
        // Each failure replaces the one before, so if no node works the caller reads the reason of
        // the last one tried.
        why = node + ": " + why;
    }
    return nullptr;
}

ConsoleDisplay::ConsoleDisplay(const Opened&, int fd, std::string node)
    : fd_(fd), node_(std::move(node)) {}

bool ConsoleDisplay::start(std::optional<std::uint32_t> shown, std::string& why) {
    std::uint64_t dumb = 0;
    if (drmGetCap(fd_, DRM_CAP_DUMB_BUFFER, &dumb) != 0 || dumb == 0) {
        why = "the driver has no dumb buffers";
        return false;
    }
    const std::optional<OutputSetting> setting = choose_setting(fd_, shown, why);
    if (!setting) {
        return false;
    }
    mode_set_ = std::make_unique<ModeSet>(fd_, *setting);
    // width() and height() read mode_set_, so it has to exist first; the mode itself is set only
    // afterwards, because it needs a framebuffer to show.
    presentation_ = std::make_unique<Presentation>(fd_, *mode_set_, width(), height());
    if (!presentation_->has_buffers()) {
        why = std::string("no buffer for the screen: ") + std::strerror(errno);
        return false;
    }
    return mode_set_->set(presentation_->first_framebuffer(), why);
}

ConsoleDisplay::~ConsoleDisplay() {
    // The swap under way ends before the text console comes back, and that before
    // the buffers go.
    if (presentation_) {
        presentation_->finish_swap();
    }
    // Left to themselves the members would go in reverse order of declaration, presentation_
    // first. The resets turn that round, and fd_ closes last because both were made on it.
    mode_set_.reset();
    presentation_.reset();
    close(fd_);
}

std::chrono::nanoseconds ConsoleDisplay::refresh_interval() const {
    // At 60 Hz this is 16,666,666 ns. A mode that gives its refresh as 0 counts as 1 Hz, one
    // second, instead of dividing by zero.
    return std::chrono::nanoseconds(1'000'000'000 /
                                    std::max(1u, mode_set_->setting().mode.vrefresh));
}

std::string ConsoleDisplay::description() const {
    const drmModeModeInfo& mode = mode_set_->setting().mode;
    return node_ + ", " + std::to_string(mode.hdisplay) + "x" + std::to_string(mode.vdisplay) +
           " at " + std::to_string(mode.vrefresh) + " Hz";
}

std::string ConsoleDisplay::monitor() const {
    const drmModeModeInfo& mode = mode_set_->setting().mode;
    std::string name = "Unknown";
    if (drmModeConnector* output = drmModeGetConnector(fd_, connector())) {
        const char* type = drmModeGetConnectorTypeName(output->connector_type);
        name = std::string(type != nullptr ? type : "Unknown") + "-" +
               std::to_string(output->connector_type_id);
        drmModeFreeConnector(output);
    }
    return name + " " + std::to_string(mode.hdisplay) + "x" + std::to_string(mode.vdisplay) + "@" +
           std::to_string(mode.vrefresh);
}

bool ConsoleDisplay::still_fits() const {
    std::string why;
    const std::optional<OutputSetting> now = choose_setting(fd_, connector(), why);
    // The whole mode is compared, not just size and rate, so a mode with the same 1920x1080 at 60
    // Hz but other timings counts as a change.
    const OutputSetting& shown = mode_set_->setting();
    return now && now->connector == shown.connector &&
           std::memcmp(&now->mode, &shown.mode, sizeof shown.mode) == 0;
}

} // namespace host
