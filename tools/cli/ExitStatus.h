#pragma once
// The command line speaks the exit statuses all three programs share.

#include "tools/options/ExitStatus.h"

namespace cli {

using options::Code;
using options::ExitStatus;

}  // namespace cli
