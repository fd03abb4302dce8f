#pragma once
// Opening the link where a command names it and, when that fails, why: the second line under the
// windows' "Seriový port se nepřipojil", with what the user can do about it.

#include <ostream>
#include <string>

#include "logger/Unit5.h"
#include "tools/cli/Options.h"

namespace cli {

struct PortOpening {
  bool Opened = false;
  std::string Reason;  // why not, found after the link's own handle was closed
};

// --port goes through the port mapping, --device straight to the device. Each bad line of the port
// file is reported on err, every time the file is read.
[[nodiscard]] PortOpening OpenLink(logger::LoggerLink& link, const PortSpec& port, std::ostream& err);

}  // namespace cli
