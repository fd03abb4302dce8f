#pragma once
// The real serial calls with writing the line settings made to fail, as a driver may refuse them:
// the device is obtained (and locked), its configuration is not.

#include "tests/logger/SystemSerialCalls.h"

namespace testing_support {

class RefusingLineSettings final : public SystemSerialCalls {
public:
  bool WriteLineState(platform::SerialHandle, const platform::LineState&) override { return false; }
};

}  // namespace testing_support
