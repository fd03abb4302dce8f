#pragma once
// The operating system's serial calls, narrowed to the steps the link takes: obtain the device, size
// its queues, read the line state, apply the line definition, write the line state back, set the
// time-outs; then single bytes in and out, dropping waiting input, closing. A test hands the link its
// own SerialApi to make any one step fail. One backend per system implements it (posix/, win32/).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/serial/SerialDevices.h"

namespace platform {

// A device handle as a number: a descriptor or a system handle, whichever the backend uses.
using SerialHandle = std::intptr_t;
inline constexpr SerialHandle InvalidSerialHandle = -1;

// The line's settings as the device holds them, in the backend's own record: the link only carries
// it from reading it to writing it back.
class LineState {
public:
  struct Record;  // defined by the backend

  LineState();
  ~LineState();
  LineState(const LineState& other);
  LineState& operator=(const LineState& other);

  [[nodiscard]] Record& Get() { return *record_; }
  [[nodiscard]] const Record& Get() const { return *record_; }

private:
  std::unique_ptr<Record> record_;
};

// Read and write time-outs in milliseconds; all bits set in both read values with a constant makes a
// one-byte read return a waiting byte at once, else wait up to the constant for the first byte.
struct SerialTimeouts {
  std::uint32_t ReadInterval = 0;
  std::uint32_t ReadTotalMultiplier = 0;
  std::uint32_t ReadTotalConstant = 0;
  std::uint32_t WriteTotalMultiplier = 0;
  std::uint32_t WriteTotalConstant = 0;
};

enum class ReadResult { GotByte, TimedOut, Failed };

class SerialApi {
public:
  virtual ~SerialApi() = default;

  // An exclusive handle on the device, or InvalidSerialHandle when it does not exist, is no serial
  // device, is a system console or is held by someone else; nothing stays open after a failure.
  [[nodiscard]] virtual SerialHandle OpenDevice(const std::string& path) = 0;
  [[nodiscard]] virtual bool SetQueueSizes(SerialHandle handle, std::size_t input,
                                           std::size_t output) = 0;
  [[nodiscard]] virtual bool ReadLineState(SerialHandle handle, LineState& state) = 0;
  // Changes state by a text like "baud=1200 parity=n data=8 stop=1"; touches no device.
  [[nodiscard]] virtual bool ApplyLineDefinition(std::string_view definition, LineState& state) = 0;
  [[nodiscard]] virtual bool WriteLineState(SerialHandle handle, const LineState& state) = 0;
  [[nodiscard]] virtual bool SetTimeouts(SerialHandle handle, const SerialTimeouts& timeouts) = 0;

  // Writes one byte with no time-out; true when it has been handed on to the line.
  [[nodiscard]] virtual bool WriteByte(SerialHandle handle, std::uint8_t byte) = 0;
  // Returns a waiting byte at once, else waits at most the time-out for one; dest is written only
  // with GotByte. A hang-up or an error of the device is Failed, never a wait without end.
  [[nodiscard]] virtual ReadResult ReadByte(SerialHandle handle, std::uint8_t& dest,
                                            std::chrono::milliseconds timeout) = 0;
  virtual void DiscardInput(SerialHandle handle) = 0;
  virtual void Close(SerialHandle handle) = 0;
  // Whether the device behind an open handle is still there, looked at without reading or writing:
  // false once it hung up or failed (an adapter unplugged), or when path, the name it was opened by,
  // now leads to another device or to none.
  [[nodiscard]] virtual bool DevicePresent(SerialHandle handle, const std::string& path) = 0;
};

// The serial calls of the system the program was built for; roots tell where to look for the
// system's consoles.
[[nodiscard]] std::unique_ptr<SerialApi> MakeSystemSerialApi(const SystemRoots& roots = {});

}  // namespace platform
