#pragma once
// The name of the temporary file a safe write makes beside its target; shared by the backends.

#include <string>

namespace platform {

// folder (with its separator, or empty) followed by ".tgr" and six random letters or digits: short,
// so that beside a target name of the longest allowed length it is still a valid one.
[[nodiscard]] std::string TemporaryName(const std::string& folder);

}  // namespace platform
