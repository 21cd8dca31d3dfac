// Whether what the monitor shows has changed since the host last showed it: the
// adapter's output or the drawn pointer. A host presents only then.
#pragma once

#include <cstdint>
#include <optional>

namespace host {

class ShownScreen {
  public:
    // True until the first mark_shown.
    bool changed() const;
    // The host shows what the monitor shows now.
    void mark_shown();

  private:
    std::optional<std::uint64_t> adapter_generation_;
    std::uint64_t mouse_generation_ = 0;
};

} // namespace host
