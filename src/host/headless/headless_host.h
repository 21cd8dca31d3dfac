// The headless host: a virtual clock, input from a script, snapshots of the screen.
#pragma once

#include <memory>
#include <string>

#include "host/options.h"
#include "platform/host.h"

namespace host {

// nullptr, with the reason in error, when the script cannot be read or understood.
std::unique_ptr<pc::Host> open_headless_host(const Options& options, std::string& error);

} // namespace host
