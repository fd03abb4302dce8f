#pragma once
// The real serial calls with writing the line settings made to fail, as a driver may refuse them:
// the device is obtained (and locked), its configuration is not.

#include "tests/support/SystemSerialCalls.h"

namespace testsupport {

class RefusingLineSettings final : public SystemSerialCalls {
public:
  bool WriteLineState(platform::SerialHandle, const platform::LineState&) override { return false; }
};

}  // namespace testsupport
