#pragma once
// Other programs: where this one lives, finding one on the search path, starting one beside this one.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The folder of the running program's own executable (empty when the system cannot tell).
[[nodiscard]] std::string OwnFolder();

// The program's full path when it is an executable file in the folder or on the search path (PATH);
// empty otherwise. On Windows the name is tried with ".exe" too.
[[nodiscard]] std::string FindProgram(std::string_view folder, std::string_view name);

// Starts the program with the arguments, detached from this one (it outlives it and is never waited
// for) and without a shell; false when it could not be started.
bool StartDetached(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace platform
