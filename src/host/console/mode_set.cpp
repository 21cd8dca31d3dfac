/*
 * Picks where a device shows the kiosk and switches that output on. choose_setting() only reads
 * the device: it lists the connectors, lets choose_output() pick one with its mode, then lets
 * choose_crtc() pick a controller for it. A ModeSet made from that setting saves the controller's
 * state, sets the mode, and puts the saved state back when destroyed.
 */
#include "host/console/mode_set.h"

#include <xf86drm.h>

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

// Controllers have an id and a place in the device's list. The choice works with places, because
// the encoders' masks count that way; -1 means the id is not listed.
int crtc_index(const drmModeRes& resources, std::uint32_t crtc) {
    for (int i = 0; i < resources.count_crtcs; ++i) {
        if (resources.crtcs[i] == crtc) {
            return i;
        }
    }
    return -1;
}

// The modes keep the connector's order, so that an index chosen here also fits connector.modes.
OutputInfo output_info(const drmModeConnector& connector) {
    OutputInfo output;
    output.id = connector.connector_id;
    output.connected = connector.connection == DRM_MODE_CONNECTED;
    for (int m = 0; m < connector.count_modes; ++m) {
        const drmModeModeInfo& mode = connector.modes[m];
        output.modes.push_back(OutputMode{mode.hdisplay, mode.vdisplay,
                                          static_cast<int>(mode.vrefresh),
                                          (mode.type & DRM_MODE_TYPE_PREFERRED) != 0});
    }
    return output;
}

} // namespace

std::optional<OutputSetting> choose_setting(int fd, std::optional<std::uint32_t> shown,
                                            std::string& why) {
    const Resources resources(drmModeGetResources(fd));
    if (!resources) {
        why = std::string("no mode setting: ") + std::strerror(errno);
        return std::nullopt;
    }
    std::vector<Connector> connectors;
    std::vector<OutputInfo> outputs;
    for (int i = 0; i < resources->count_connectors; ++i) {
        // Asks the monitor for its modes (its EDID) afresh.
        Connector connector(drmModeGetConnector(fd, resources->connectors[i]));
        // Both lists grow together, and a connector that cannot be read is left out of both, so
        // choice->output is an index into either.
        if (connector) {
            outputs.push_back(output_info(*connector));
            connectors.push_back(std::move(connector));
        }
    }
    const std::optional<OutputChoice> choice = choose_output(outputs, shown);
    if (!choice) {
        why = "no monitor is connected";
        return std::nullopt;
    }
    const drmModeConnector& connector = *connectors[choice->output];

    // The controller that drives this connector already, if there is one; it stays empty for a
    // connector without an active encoder.
    std::optional<int> current;
    if (const Encoder encoder(drmModeGetEncoder(fd, connector.encoder_id));
        encoder && encoder->crtc_id != 0) {
        current = crtc_index(*resources, encoder->crtc_id);
    }
    // One mask for each encoder that can be read: bit i stands for resources->crtcs[i], so a mask
    // of binary 101 allows the first and third controllers.
    std::vector<std::uint32_t> possible;
    for (int i = 0; i < connector.count_encoders; ++i) {
        if (const Encoder encoder(drmModeGetEncoder(fd, connector.encoders[i])); encoder) {
            possible.push_back(encoder->possible_crtcs);
        }
    }
    const std::optional<int> crtc = choose_crtc(current, possible, resources->count_crtcs);
    if (!crtc) {
        why = "no display controller can drive the monitor";
        return std::nullopt;
    }
    // The mode is copied, since the connector that holds it is freed on return.
    return OutputSetting{connector.connector_id, resources->crtcs[*crtc],
                         connector.modes[choice->mode]};
}

ModeSet::ModeSet(int fd, const OutputSetting& setting) : fd_(fd), setting_(setting) {}

bool ModeSet::set(std::uint32_t framebuffer, std::string& why) {
    // Read before the mode is set; afterwards it would be the kiosk's own picture that is saved.
    saved_.reset(drmModeGetCrtc(fd_, setting_.crtc));
    drmSetMaster(fd_); // the first to open the device is its master already; else it may fail
    // The result of drmSetMaster is not looked at: without mastership show_now() fails, and errno,
    // read before any other call, tells that case from a refused mode.
    if (!show_now(framebuffer)) {
        why = errno == EACCES || errno == EPERM
                  ? std::string("another program drives the display")
                  : std::string("the mode cannot be set: ") + std::strerror(errno);
        // Nothing was changed, so the destructor must not set the old state.
        saved_.reset();
        return false;
    }
    return true;
}

bool ModeSet::show_now(std::uint32_t framebuffer) {
    return drmModeSetCrtc(fd_, setting_.crtc, framebuffer, 0, 0, &setting_.connector, 1,
                          &setting_.mode) == 0;
}

ModeSet::~ModeSet() {
    // A buffer_id of 0 means the controller was showing no framebuffer, so there is nothing to put
    // back. fd_ must still be open here.
    if (saved_ && saved_->buffer_id != 0) {
        drmModeSetCrtc(fd_, saved_->crtc_id, saved_->buffer_id, saved_->x, saved_->y,
                       &setting_.connector, 1, &saved_->mode);
    }
}

} // namespace host
