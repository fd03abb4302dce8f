#pragma once
// What the file tests of every system share for an action that fails with an I/O code.

#include <gtest/gtest.h>

#include <functional>

#include "platform/files/TextFile.h"

namespace testsupport {

// The code of the IoError that the action throws, or 0 when it throws none; the error's message has
// to be the one that belongs to its code.
inline int CheckedIoCodeOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const platform::IoError& error) {
    EXPECT_EQ(error.what(), platform::IoErrorMessage(error.Code()));
    return error.Code();
  }
  return 0;
}

}  // namespace testsupport
