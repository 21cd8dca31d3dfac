#include "host/console/console_display.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xf86drm.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "host/console/output_choice.h"

namespace host {

namespace {

struct ResourcesFree {
    void operator()(drmModeRes* resources) const { drmModeFreeResources(resources); }
    void operator()(drmModeConnector* connector) const { drmModeFreeConnector(connector); }
    void operator()(drmModeEncoder* encoder) const { drmModeFreeEncoder(encoder); }
};
using Resources = std::unique_ptr<drmModeRes, ResourcesFree>;
using Connector = std::unique_ptr<drmModeConnector, ResourcesFree>;
using Encoder = std::unique_ptr<drmModeEncoder, ResourcesFree>;

int crtc_index(const drmModeRes& resources, std::uint32_t crtc) {
    for (int i = 0; i < resources.count_crtcs; ++i) {
        if (resources.crtcs[i] == crtc) {
            return i;
        }
    }
    return -1;
}

// The primary nodes of the display devices, in the kernel's order.
std::vector<std::string> display_nodes() {
    std::vector<std::string> nodes;
    drmDevicePtr devices[16];
    const int count = drmGetDevices2(0, devices, 16);
    for (int i = 0; i < count; ++i) {
        if ((devices[i]->available_nodes & (1 << DRM_NODE_PRIMARY)) != 0) {
            nodes.emplace_back(devices[i]->nodes[DRM_NODE_PRIMARY]);
        }
    }
    if (count > 0) {
        drmFreeDevices(devices, count);
    }
    std::sort(nodes.begin(), nodes.end());
    return nodes;
}

} // namespace

std::unique_ptr<ConsoleDisplay> ConsoleDisplay::open(std::string& why) {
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
        std::unique_ptr<ConsoleDisplay> display(new ConsoleDisplay);
        if (display->start(fd, why)) {
            return display;
        }
        why = node + ": " + why;
    }
    return nullptr;
}

bool ConsoleDisplay::start(int fd, std::string& why) {
    fd_ = fd;
    std::uint64_t dumb = 0;
    if (drmGetCap(fd_, DRM_CAP_DUMB_BUFFER, &dumb) != 0 || dumb == 0) {
        why = "the driver has no dumb buffers";
        return false;
    }
    const Resources resources(drmModeGetResources(fd_));
    if (!resources) {
        why = std::string("no mode setting: ") + std::strerror(errno);
        return false;
    }
    std::vector<Connector> connectors;
    std::vector<OutputInfo> outputs;
    for (int i = 0; i < resources->count_connectors; ++i) {
        Connector connector(drmModeGetConnector(fd_, resources->connectors[i]));
        if (!connector) {
            continue;
        }
        OutputInfo output;
        output.connected = connector->connection == DRM_MODE_CONNECTED;
        for (int m = 0; m < connector->count_modes; ++m) {
            const drmModeModeInfo& mode = connector->modes[m];
            output.modes.push_back(OutputMode{mode.hdisplay, mode.vdisplay,
                                              static_cast<int>(mode.vrefresh),
                                              (mode.type & DRM_MODE_TYPE_PREFERRED) != 0});
        }
        outputs.push_back(std::move(output));
        connectors.push_back(std::move(connector));
    }
    const std::optional<OutputChoice> choice = choose_output(outputs);
    if (!choice) {
        why = "no monitor is connected";
        return false;
    }
    const drmModeConnector& connector = *connectors[choice->output];
    mode_ = connector.modes[choice->mode];

    std::optional<int> current;
    if (const Encoder encoder(drmModeGetEncoder(fd_, connector.encoder_id));
        encoder && encoder->crtc_id != 0) {
        current = crtc_index(*resources, encoder->crtc_id);
    }
    std::vector<std::uint32_t> possible;
    for (int i = 0; i < connector.count_encoders; ++i) {
        if (const Encoder encoder(drmModeGetEncoder(fd_, connector.encoders[i])); encoder) {
            possible.push_back(encoder->possible_crtcs);
        }
    }
    const std::optional<int> crtc = choose_crtc(current, possible, resources->count_crtcs);
    if (!crtc) {
        why = "no display controller can drive the monitor";
        return false;
    }
    connector_ = connector.connector_id;
    crtc_ = resources->crtcs[*crtc];
    width_ = mode_.hdisplay;
    height_ = mode_.vdisplay;
    refresh_interval_ = std::chrono::nanoseconds(1'000'000'000 / std::max(1u, mode_.vrefresh));
    view_ = fit_4_3(width_, height_);
    const char* type = drmModeGetConnectorTypeName(connector.connector_type);
    monitor_ = std::string(type != nullptr ? type : "Unknown") + "-" +
               std::to_string(connector.connector_type_id) + " " + std::to_string(width_) + "x" +
               std::to_string(height_) + "@" + std::to_string(mode_.vrefresh);

    for (Buffer& buffer : buffers_) {
        if (!make_buffer(buffer)) {
            why = std::string("no buffer for the screen: ") + std::strerror(errno);
            return false;
        }
    }
    saved_crtc_.reset(drmModeGetCrtc(fd_, crtc_));
    drmSetMaster(fd_); // the first to open the device is its master already; else it may fail
    if (drmModeSetCrtc(fd_, crtc_, buffers_[front_].framebuffer, 0, 0, &connector_, 1, &mode_) !=
        0) {
        why = errno == EACCES || errno == EPERM
                  ? std::string("another program drives the display")
                  : std::string("the mode cannot be set: ") + std::strerror(errno);
        saved_crtc_.reset();
        return false;
    }
    return true;
}

bool ConsoleDisplay::make_buffer(Buffer& buffer) {
    drm_mode_create_dumb create{};
    create.width = static_cast<std::uint32_t>(width_);
    create.height = static_cast<std::uint32_t>(height_);
    create.bpp = 32;
    if (drmIoctl(fd_, DRM_IOCTL_MODE_CREATE_DUMB, &create) != 0) {
        return false;
    }
    buffer.handle = create.handle;
    buffer.pitch = create.pitch;
    buffer.size = create.size;
    if (drmModeAddFB(fd_, create.width, create.height, 24, 32, buffer.pitch, buffer.handle,
                     &buffer.framebuffer) != 0) {
        return false;
    }
    std::uint64_t offset = 0;
    if (drmModeMapDumbBuffer(fd_, buffer.handle, &offset) != 0) {
        return false;
    }
    void* pixels = mmap(nullptr, buffer.size, PROT_READ | PROT_WRITE, MAP_SHARED, fd_,
                        static_cast<off_t>(offset));
    if (pixels == MAP_FAILED) {
        return false;
    }
    buffer.pixels = static_cast<std::uint8_t*>(pixels);
    std::memset(buffer.pixels, 0, buffer.size); // the bars
    return true;
}

ConsoleDisplay::~ConsoleDisplay() {
    if (fd_ < 0) {
        return;
    }
    if (flip_pending_) {
        // The buffer being swapped in must not go while the swap is under way.
        pollfd wait{fd_, POLLIN, 0};
        if (poll(&wait, 1, 100) == 1) {
            take_events();
        }
    }
    if (saved_crtc_ && saved_crtc_->buffer_id != 0) {
        drmModeSetCrtc(fd_, saved_crtc_->crtc_id, saved_crtc_->buffer_id, saved_crtc_->x,
                       saved_crtc_->y, &connector_, 1, &saved_crtc_->mode);
    }
    for (Buffer& buffer : buffers_) {
        if (buffer.pixels != nullptr) {
            munmap(buffer.pixels, buffer.size);
        }
        if (buffer.framebuffer != 0) {
            drmModeRmFB(fd_, buffer.framebuffer);
        }
        if (buffer.handle != 0) {
            drm_mode_destroy_dumb destroy{};
            destroy.handle = buffer.handle;
            drmIoctl(fd_, DRM_IOCTL_MODE_DESTROY_DUMB, &destroy);
        }
    }
    close(fd_);
}

bool ConsoleDisplay::show(const Frame& frame) {
    if (frame.width != screen_width_ || frame.height != screen_height_) {
        screen_width_ = frame.width;
        screen_height_ = frame.height;
        for (Buffer& buffer : buffers_) {
            buffer.stale_first = 0;
            buffer.stale_end = frame.height;
        }
    } else if (frame.end_changed > frame.first_changed) {
        for (Buffer& buffer : buffers_) {
            if (buffer.stale_end <= buffer.stale_first) {
                buffer.stale_first = frame.first_changed;
                buffer.stale_end = frame.end_changed;
            } else {
                buffer.stale_first = std::min(buffer.stale_first, frame.first_changed);
                buffer.stale_end = std::max(buffer.stale_end, frame.end_changed);
            }
        }
    }
    const int back = 1 - front_;
    Buffer& buffer = buffers_[back];
    if (buffer.stale_end > buffer.stale_first) {
        letterbox_.draw(
            frame.rgb.data(), frame.width, frame.height, buffer.stale_first, buffer.stale_end,
            view_, MonitorBuffer{buffer.pixels, width_, height_, static_cast<int>(buffer.pitch)});
        buffer.stale_first = buffer.stale_end = 0;
    }
    if (drmModePageFlip(fd_, crtc_, buffer.framebuffer, DRM_MODE_PAGE_FLIP_EVENT, this) == 0) {
        flip_pending_ = true;
        return true;
    }
    if (errno == ENODEV) {
        return false;
    }
    // A driver that cannot swap on the blank: set the buffer straight away.
    if (drmModeSetCrtc(fd_, crtc_, buffer.framebuffer, 0, 0, &connector_, 1, &mode_) != 0) {
        return errno != ENODEV;
    }
    front_ = back;
    return true;
}

void ConsoleDisplay::take_events() {
    drmEventContext events{};
    events.version = 2;
    events.page_flip_handler = [](int, unsigned, unsigned, unsigned, void* data) {
        auto& display = *static_cast<ConsoleDisplay*>(data);
        display.flip_pending_ = false;
        display.front_ = 1 - display.front_;
    };
    drmHandleEvent(fd_, &events);
}

} // namespace host
