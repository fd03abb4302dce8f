// The local clock as the system keeps it, to the millisecond.

#include <windows.h>

#include "platform/clock/DateTime.h"

namespace platform {

ClockReading ReadLocalClock() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  return {EncodeDate(local.wYear, local.wMonth, local.wDay),
          EncodeTime(local.wHour, local.wMinute, local.wSecond, local.wMilliseconds)};
}

}  // namespace platform
