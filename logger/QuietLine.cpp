#include "logger/QuietLine.h"

#include <algorithm>

#include "logger/Unit5.h"

namespace logger {

namespace {

using Clock = std::chrono::steady_clock;

int SecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::seconds>(deadline - Clock::now());
  return static_cast<int>(std::max<std::chrono::seconds::rep>(left.count(), 0));
}

}  // namespace

LineWait WaitForQuietLine(LoggerLink& link, const ExchangeWatch& watch) {
  link.DiscardInput();
  std::uint8_t dropped = 0;
  switch (link.ReceiveWithin(dropped, SendingProbe)) {
    case ReceiveResult::TimedOut: return LineWait::Quiet;
    case ReceiveResult::Failed: return LineWait::Failed;
    case ReceiveResult::GotByte: break;
  }

  const Clock::time_point deadline = Clock::now() + LongestAnswer;
  int shownSeconds = -1;
  for (;;) {
    if (StopRequested(watch)) return LineWait::Stopped;
    const int secondsLeft = SecondsUntil(deadline);
    if (secondsLeft == 0) return LineWait::NeverQuiet;
    if (secondsLeft != shownSeconds && watch.OnLineBusy) watch.OnLineBusy(secondsLeft);
    shownSeconds = secondsLeft;
    switch (link.ReceiveWithin(dropped, QuietGap)) {
      case ReceiveResult::TimedOut: return LineWait::Quiet;
      case ReceiveResult::Failed: return LineWait::Failed;
      case ReceiveResult::GotByte: break;
    }
  }
}

}  // namespace logger
