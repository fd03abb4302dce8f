#pragma once
// The serial link to the logger: one port, opened on demand with fixed line settings, bytes sent and
// received one at a time. Every operation reports through a LinkFault; nothing is shown or thrown.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/serial/SerialApi.h"

namespace logger {

// 0 = success, 1 = failure.
using LinkFault = std::uint8_t;
inline constexpr LinkFault LinkOk = 0;
inline constexpr LinkFault LinkFailure = 1;

// What a receive within a given time got: the caller that watches the line has to tell silence from
// a failed port.
enum class ReceiveResult { GotByte, TimedOut, Failed };

// The device path a port text names: exactly "COM 1" to "COM 4", through TERRGR_COMn, the user's
// port file or the serial devices present, looked up afresh at each call. Any other text names no
// port, and neither does a COM number beyond the devices found.
[[nodiscard]] std::optional<std::string> DevicePathForPort(std::string_view portText);

// The rest of an answer the logger goes on sending after a read-out was given up part-way: how many
// bytes were still to come, from when, and on which device.
struct UnfinishedAnswer {
  std::uint32_t Bytes = 0;
  std::chrono::steady_clock::time_point Since;
  std::string Device;
};

class LoggerLink {
public:
  // The link runs on the operating system's serial calls unless a test hands in its own.
  LoggerLink();
  explicit LoggerLink(std::unique_ptr<platform::SerialApi> api);
  ~LoggerLink();
  LoggerLink(const LoggerLink&) = delete;
  LoggerLink& operator=(const LoggerLink&) = delete;

  // Opens and configures the port a port text names. Call only while PortOpen() is false.
  LinkFault OpenLoggerPort(std::string_view portText);
  // The same on a device path given directly (the command line's --device).
  LinkFault OpenLoggerDevice(const std::string& devicePath);
  // Closes the handle and clears PortOpen.
  void CloseLoggerPort();
  // Writes one byte, then pauses at least 30 ms (no pause after a failed write).
  LinkFault SendByte(std::uint8_t byte);
  // Reads one byte within 600 ms; dest is written only when a byte arrived.
  LinkFault ReceiveByte(std::uint8_t& dest);
  // Reads one byte within the given time, at most 600 ms; dest is written only when a byte arrived.
  ReceiveResult ReceiveWithin(std::uint8_t& dest, std::chrono::milliseconds within);
  // Drops whatever input is already waiting, so that an exchange's answer is a fresh one.
  void DiscardInput();

  // Remembered for the next exchange's wait for a quiet line, which takes it (once).
  void NoteUnfinishedAnswer(std::uint32_t bytes);
  [[nodiscard]] std::optional<UnfinishedAnswer> TakeUnfinishedAnswer();

  // True while a handle is open, also when its configuration stopped part-way.
  [[nodiscard]] bool PortOpen() const { return portOpen_; }
  // The device the open port was opened on; empty while none is open.
  [[nodiscard]] const std::string& DevicePath() const { return devicePath_; }
  // True when the open port's device has gone: it hung up or failed (the adapter was unplugged), or
  // its name now leads to another device or to none. False while no port is open.
  [[nodiscard]] bool DeviceGone() const;

private:
  std::unique_ptr<platform::SerialApi> api_;
  platform::SerialHandle handle_ = platform::InvalidSerialHandle;
  bool portOpen_ = false;
  std::string devicePath_;
  std::optional<UnfinishedAnswer> unfinished_;
};

}  // namespace logger
