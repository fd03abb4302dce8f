#pragma once
// Opening the link on the port a command names, and why it failed: the second line under the
// windows' "Seriový port se nepřipojil", with what the user can do about it.

#include <string>

#include "logger/Unit5.h"
#include "tools/cli/Options.h"

namespace cli {

// --port goes through the windows' port mapping (TERRGR_COMn), --device straight to the device.
[[nodiscard]] logger::LinkFault OpenLink(logger::LoggerLink& link, const PortSpec& port);

// Looks at the device again after the link failed to open it; never changes it.
[[nodiscard]] std::string DescribePortProblem(const PortSpec& port);

}  // namespace cli
