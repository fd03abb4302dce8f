// The local clock from the C library's calendar time and the system's time zone.

#include <chrono>
#include <ctime>

#include "platform/clock/DateTime.h"

namespace platform {

ClockReading ReadLocalClock() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  return {EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
          EncodeTime(local.tm_hour, local.tm_min, local.tm_sec < 60 ? local.tm_sec : 59,
                     static_cast<int>(ms < 0 ? ms + 1000 : ms))};
}

}  // namespace platform
