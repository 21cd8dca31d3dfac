/*
 * Makes a buffer in steps that build on each other: memory from the device, a framebuffer on it,
 * then a mapping of it. create() hands the object out only when all of them succeed. The
 * destructor undoes the steps that were done, in reverse, telling them by the fields that are no
 * longer zero or null.
 */
#include "host/console/dumb_buffer.h"

#include <sys/mman.h>
#include <xf86drm.h>
#include <xf86drmMode.h>

#include <cstring>

namespace host {

struct DumbBuffer::Made {};

std::unique_ptr<DumbBuffer> DumbBuffer::create(int fd, int width, int height) {
    auto buffer = std::make_unique<DumbBuffer>(Made{}, fd, width, height);
    if (!buffer->allocate()) {
        return nullptr;
    }
    return buffer;
}

bool DumbBuffer::allocate() {
    drm_mode_create_dumb create{};
    create.width = static_cast<std::uint32_t>(width_);
    create.height = static_cast<std::uint32_t>(height_);
    create.bpp = 32;
    if (drmIoctl(fd_, DRM_IOCTL_MODE_CREATE_DUMB, &create) != 0) {
        return false;
    }
    // Kept before the next step can fail: create() then drops the half-made object, and its
    // destructor needs the handle to give the memory back.
    handle_ = create.handle;
    pitch_ = create.pitch;
    size_ = create.size;
    // Depth 24 in 32 bits leaves the top byte of each pixel unused. The pitch is the driver's and
    // can be more than width * 4.
    if (drmModeAddFB(fd_, create.width, create.height, 24, 32, pitch_, handle_, &framebuffer_) !=
        0) {
        return false;
    }
    std::uint64_t offset = 0;
    if (drmModeMapDumbBuffer(fd_, handle_, &offset) != 0) {
        return false;
    }
    void* pixels =
        mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, static_cast<off_t>(offset));
    if (pixels == MAP_FAILED) {
        return false;
    }
    pixels_ = static_cast<std::uint8_t*>(pixels);
    std::memset(pixels_, 0, size_); // the bars
    return true;
}

// The device is not closed here, and fd_ must still be open at this point.
DumbBuffer::~DumbBuffer() {
    if (pixels_ != nullptr) {
        munmap(pixels_, size_);
    }
    if (framebuffer_ != 0) {
        drmModeRmFB(fd_, framebuffer_);
    }
    if (handle_ != 0) {
        drm_mode_destroy_dumb destroy{};
        destroy.handle = handle_;
        drmIoctl(fd_, DRM_IOCTL_MODE_DESTROY_DUMB, &destroy);
    }
}

} // namespace host
