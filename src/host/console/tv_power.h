// The TV's power over HDMI-CEC, for a kiosk whose opening hours say "cec yes": in
// standby while the monitor is off, on (and showing the kiosk's input) while lit.
// libcec is loaded only then, from its shared library (libcec6), so that a kiosk
// without CEC neither needs it nor runs its threads. CEC is known to be unreliable:
// a failure is one line in the journal, and the monitor's DPMS does the work anyway.
#pragma once

#include <string>

namespace CEC {
class ICECAdapter;
}

namespace host {

class TvPower {
  public:
    TvPower() = default;
    TvPower(const TvPower&) = delete;
    TvPower& operator=(const TvPower&) = delete;
    ~TvPower();

    // Loads libcec and opens the first CEC adapter; false, with the reason, when there
    // is no libcec or no adapter.
    bool open(std::string& why);
    // Standby, or on and the kiosk's input shown; false when the adapter refuses.
    bool set(bool on);

  private:
    void* library_ = nullptr;
    CEC::ICECAdapter* adapter_ = nullptr;
    bool opened_ = false;
};

} // namespace host
