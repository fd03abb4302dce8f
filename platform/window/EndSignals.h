#pragma once
// The operating system's request to end the program (Ctrl-C, SIGTERM, a closed terminal), delivered
// to the window thread like any other event.

#include <functional>

namespace platform {

// From now on, each such request runs action on the window thread. Call once, after the application
// object exists.
void OnEndRequest(std::function<void()> action);

}  // namespace platform
