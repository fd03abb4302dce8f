#pragma once
// What the link tests of every system check about a receive that gets nothing.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "logger/Unit5.h"

namespace testsupport {

// A receive that gets no byte fails after the 600 ms bound (with slack for a loaded machine) and
// leaves its destination as it was.
inline void ExpectReceiveTimesOutLeavingTheDestination(logger::LoggerLink& link) {
  using namespace std::chrono_literals;
  using Clock = std::chrono::steady_clock;
  std::uint8_t dest = 42;
  const auto start = Clock::now();
  EXPECT_EQ(link.ReceiveByte(dest), logger::LinkFailure);
  const auto waited = Clock::now() - start;
  EXPECT_GE(waited, 600ms);
  EXPECT_LT(waited, 1000ms);
  EXPECT_EQ(dest, 42);
}

}  // namespace testsupport
