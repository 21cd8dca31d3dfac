/*
 * Drives the TV through libcec, whose two C entry points are looked up at run time. open() comes
 * first and goes step by step, leaving what it got so far in the members when it fails; the
 * destructor undoes just those steps. Until open() has succeeded, set() does nothing and returns
 * false.
 */
#include "host/console/tv_power.h"

#include <dlfcn.h>
#include <libcec/cec.h>

#include <cstdio>

namespace host {

namespace {

// The major version comes from the header compiled against, since the adapter's virtual calls need
// a library of the same layout.
constexpr const char* LIBCEC = "libcec.so." CEC_LIB_VERSION_MAJOR_STR;
// The adapters looked for: the first one found is used.
constexpr int ADAPTER_SEARCH_SIZE = 4;
constexpr std::uint32_t OPEN_TIMEOUT_MS = 10000;

using Initialise = void* (*)(CEC::libcec_configuration*);
using Destroy = void (*)(CEC::ICECAdapter*);

} // namespace

bool TvPower::open(std::string& why) {
    library_ = dlopen(LIBCEC, RTLD_LAZY | RTLD_LOCAL);
    if (library_ == nullptr) {
        why = std::string(LIBCEC) + " cannot be loaded (is libcec6 installed?): " + dlerror();
        return false;
    }
    const auto initialise = reinterpret_cast<Initialise>(dlsym(library_, "CECInitialise"));
    // CECDestroy is looked up here already because the destructor calls it without a check.
    if (initialise == nullptr || dlsym(library_, "CECDestroy") == nullptr) {
        why = std::string(LIBCEC) + " is not the libcec it should be";
        return false;
    }
    CEC::libcec_configuration configuration;
    configuration.clientVersion = CEC::LIBCEC_VERSION_CURRENT;
    std::snprintf(configuration.strDeviceName, sizeof configuration.strDeviceName, "vgakiosk");
    configuration.deviceTypes.Add(CEC::CEC_DEVICE_TYPE_PLAYBACK_DEVICE);
    configuration.bActivateSource = 0; // the kiosk's input is shown when lit, not at start
    adapter_ = static_cast<CEC::ICECAdapter*>(initialise(&configuration));
    if (adapter_ == nullptr) {
        why = "libcec does not start";
        return false;
    }
    CEC::cec_adapter_descriptor adapters[ADAPTER_SEARCH_SIZE];
    // Returns how many were found; true asks for a quick scan.
    if (adapter_->DetectAdapters(adapters, ADAPTER_SEARCH_SIZE, nullptr, true) <= 0) {
        why = "no HDMI-CEC adapter is found";
        return false;
    }
    if (!adapter_->Open(adapters[0].strComName, OPEN_TIMEOUT_MS)) {
        why = std::string("the HDMI-CEC adapter ") + adapters[0].strComName + " cannot be opened";
        return false;
    }
    opened_ = true;
    return true;
}

bool TvPower::set(bool on) {
    if (!opened_) {
        return false;
    }
    if (!on) {
        return adapter_->StandbyDevices(CEC::CECDEVICE_TV);
    }
    // The input is switched only once the TV has accepted the power-on; a refusal of either gives
    // false.
    return adapter_->PowerOnDevices(CEC::CECDEVICE_TV) && adapter_->SetActiveSource();
}

// libcec's threads end before its library goes.
TvPower::~TvPower() {
    // An adapter that was started but not opened is destroyed without Close. Its code lies in the
    // library, so dlclose must come last.
    if (adapter_ != nullptr) {
        if (opened_) {
            adapter_->Close();
        }
        reinterpret_cast<Destroy>(dlsym(library_, "CECDestroy"))(adapter_);
    }
    if (library_ != nullptr) {
        dlclose(library_);
    }
}

} // namespace host
