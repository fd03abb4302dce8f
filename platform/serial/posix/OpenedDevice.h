#pragma once
// A device opened for the link and judged on its descriptor: the open cannot wait or make the device
// the program's controlling terminal, and what the device is comes from its device numbers, never
// from its name again, so that a link swapped between a look and the open changes nothing.

#include <string>

#include "platform/serial/SerialDevices.h"

namespace platform {

// O_NOCTTY | O_NONBLOCK: no wait for a modem line, no controlling terminal. -1 and errno on failure.
[[nodiscard]] int OpenDeviceDescriptor(const std::string& path);

enum class OpenedAs { Serial, Console, OwnTerminal, NotTerminal };

// What the open descriptor is. Makes no call that changes the device: a console or the program's
// own terminal is to be closed again untouched.
[[nodiscard]] OpenedAs JudgeOpened(int fd, const SystemRoots& roots);

}  // namespace platform
