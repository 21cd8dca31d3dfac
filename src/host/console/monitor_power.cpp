/*
 * Switches a monitor on or off by writing its connector's DPMS property. The property is looked up
 * at each call and nothing is kept, so a call does not depend on an earlier one.
 */
#include "host/console/monitor_power.h"

#include <xf86drm.h>
#include <xf86drmMode.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

namespace host {

namespace {

struct PropertiesFree {
    void operator()(drmModeObjectProperties* properties) const {
        drmModeFreeObjectProperties(properties);
    }
    void operator()(drmModePropertyRes* property) const { drmModeFreeProperty(property); }
};

// Searches by name, because the kernel hands out property ids at run time and they differ between
// devices. It gives nullopt both when the properties cannot be read and when none has the name, so
// the caller reports the same reason for either.
std::optional<std::uint32_t> dpms_property(int fd, std::uint32_t connector) {
    const std::unique_ptr<drmModeObjectProperties, PropertiesFree> properties(
        drmModeObjectGetProperties(fd, connector, DRM_MODE_OBJECT_CONNECTOR));
    if (!properties) {
        return std::nullopt;
    }
    for (std::uint32_t i = 0; i < properties->count_props; ++i) {
        const std::unique_ptr<drmModePropertyRes, PropertiesFree> property(
            drmModeGetProperty(fd, properties->props[i]));
        // A property that cannot be read is passed over and the search goes on.
        if (property && std::strcmp(property->name, "DPMS") == 0) {
            return property->prop_id;
        }
    }
    return std::nullopt;
}

} // namespace

bool set_monitor_power(int fd, std::uint32_t connector, bool on, std::string& why) {
    const std::optional<std::uint32_t> property = dpms_property(fd, connector);
    if (!property) {
        why = "the display's driver has no DPMS";
        return false;
    }
    if (drmModeConnectorSetProperty(fd, connector, *property,
                                    on ? DRM_MODE_DPMS_ON : DRM_MODE_DPMS_OFF) != 0) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace host
