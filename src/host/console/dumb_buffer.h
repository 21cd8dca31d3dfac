// One screen's worth of plain memory on the display device (a KMS "dumb" buffer),
// XRGB8888, mapped into the kiosk to draw into and registered as a framebuffer that
// a display controller can scan out. Freed with the object, also on a device that
// has gone away.
#pragma once

#include <cstdint>
#include <memory>

#include "host/console/letterbox.h"

namespace host {

class DumbBuffer {
  public:
    // A black buffer of width x height pixels on the device fd; nullptr when the
    // device has none to give (errno says why).
    static std::unique_ptr<DumbBuffer> create(int fd, int width, int height);

    struct Made; // only create makes one
    DumbBuffer(const Made&, int fd, int width, int height)
        : fd_(fd), width_(width), height_(height) {}
    DumbBuffer(const DumbBuffer&) = delete;
    DumbBuffer& operator=(const DumbBuffer&) = delete;
    ~DumbBuffer();

    std::uint32_t framebuffer() const { return framebuffer_; }
    MonitorBuffer pixels() const {
        return MonitorBuffer{pixels_, width_, height_, static_cast<int>(pitch_)};
    }

  private:
    bool allocate();

    int fd_;
    int width_;
    int height_;
    std::uint32_t handle_ = 0;
    std::uint32_t framebuffer_ = 0;
    std::uint32_t pitch_ = 0;
    std::uint64_t size_ = 0;
    std::uint8_t* pixels_ = nullptr;
};

} // namespace host
