#pragma once
// The serial link to the logger: one port, opened on demand with fixed line settings, bytes sent and
// received one at a time. Every operation reports through a LinkFault; nothing is shown or thrown.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/serial/PortMap.h"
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

// What the port mapping looks at, read afresh at every open: the system's, unless a test hands in its own.
using PortSourceReader = std::function<platform::PortSources()>;

class LoggerLink {
public:
  // The link runs on the operating system's serial calls unless a test hands in its own.
  LoggerLink();
  explicit LoggerLink(std::unique_ptr<platform::SerialApi> api, PortSourceReader sources = {});
  ~LoggerLink();
  LoggerLink(const LoggerLink&) = delete;
  LoggerLink& operator=(const LoggerLink&) = delete;

  // Opens and configures the port a port text names. Call only while PortOpen() is false. A COM
  // number that reached a device through the automatic rule keeps meaning that device for the rest of
  // the run: while that device is gone the open fails (MissingDevice() names it), even where the rule
  // would now give the number another port.
  LinkFault OpenLoggerPort(std::string_view portText);
  // After an open that failed so: the gone device by the system's name ("COM7 - USB Serial Port").
  [[nodiscard]] const std::optional<std::string>& MissingDevice() const { return missing_; }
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
  // The port text the open port was opened on; empty while none is open or it was opened by device.
  [[nodiscard]] const std::string& PortText() const { return portText_; }
  // The device the open port was opened on; empty while none is open.
  [[nodiscard]] const std::string& DevicePath() const { return devicePath_; }
  // True when the open port's device has gone: it hung up or failed (the adapter was unplugged), or
  // its name now leads to another device or to none. False while no port is open.
  [[nodiscard]] bool DeviceGone() const;

private:
  // The device a port text leads to now, by the mapping and what this run's numbers reached.
  [[nodiscard]] std::optional<std::string> DeviceFor(int com, bool& automatic);

  struct ReachedDevice {
    std::string Device;
    std::string Label;  // the system's name, kept while the device is there to tell it
  };

  std::unique_ptr<platform::SerialApi> api_;
  PortSourceReader sources_;
  std::array<std::optional<ReachedDevice>, platform::PortCount> reached_;
  std::optional<std::string> missing_;
  platform::SerialHandle handle_ = platform::InvalidSerialHandle;
  bool portOpen_ = false;
  std::string portText_;
  std::string devicePath_;
  std::optional<UnfinishedAnswer> unfinished_;
};

}  // namespace logger
