// The Windows communications calls behind SerialApi: the port opened exclusively, its line state
// read, changed by the line definition text and written back, single bytes with the system's own
// read time-outs.

#include "platform/serial/SerialApi.h"
#include "platform/serial/SerialDevices.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

#include "platform/serial/win32/PortGuard.h"

namespace platform {

struct LineState::Record {
  DCB Settings{};
};

LineState::LineState() : record_(std::make_unique<Record>()) {}
LineState::~LineState() = default;
LineState::LineState(const LineState& other) : record_(std::make_unique<Record>(*other.record_)) {}
LineState& LineState::operator=(const LineState& other) {
  *record_ = *other.record_;
  return *this;
}

namespace {

HANDLE ToHandle(SerialHandle handle) { return reinterpret_cast<HANDLE>(handle); }

SerialHandle FromHandle(HANDLE handle) { return reinterpret_cast<SerialHandle>(handle); }

static_assert(InvalidSerialHandle == -1, "INVALID_HANDLE_VALUE is the handle -1");

// Read time-outs that return a waiting byte at once and otherwise wait up to wait for one.
COMMTIMEOUTS ReadWithin(std::chrono::milliseconds wait) {
  COMMTIMEOUTS t{};
  t.ReadIntervalTimeout = MAXDWORD;
  if (wait.count() > 0) {
    t.ReadTotalTimeoutMultiplier = MAXDWORD;
    t.ReadTotalTimeoutConstant =
        static_cast<DWORD>(std::min<std::chrono::milliseconds::rep>(wait.count(), MAXDWORD - 1));
  }
  return t;
}

class Win32SerialApi final : public SerialApi {
public:
  SerialHandle OpenDevice(const std::string& path) override {
    // A drive, folder or file ("C:") is not even opened.
    if (DeviceNameProblem(path)) return InvalidSerialHandle;
    // Then our own guard: the share mode below is not enforced everywhere (Wine).
    std::optional<PortGuard> guard = PortGuard::Claim(path);
    if (!guard) {
      SetLastError(ERROR_ACCESS_DENIED);
      return InvalidSerialHandle;
    }
    // Share mode 0: nobody else may open the port while this handle lives.
    const HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return InvalidSerialHandle;
    // A plain file named by --device is no port; a port is a character device.
    if (GetFileType(h) != FILE_TYPE_CHAR) {
      CloseHandle(h);
      return InvalidSerialHandle;
    }
    inForce_.reset();
    guard_ = std::move(guard);
    return FromHandle(h);
  }

  bool SetQueueSizes(SerialHandle handle, std::size_t input, std::size_t output) override {
    return SetupComm(ToHandle(handle), static_cast<DWORD>(input), static_cast<DWORD>(output)) != 0;
  }

  bool ReadLineState(SerialHandle handle, LineState& state) override {
    DCB& dcb = state.Get().Settings;
    dcb.DCBlength = sizeof(DCB);
    return GetCommState(ToHandle(handle), &dcb) != 0;
  }

  bool ApplyLineDefinition(std::string_view definition, LineState& state) override {
    const std::string text(definition);
    DCB changed = state.Get().Settings;
    if (BuildCommDCBA(text.c_str(), &changed) == 0) return false;
    state.Get().Settings = changed;
    return true;
  }

  bool WriteLineState(SerialHandle handle, const LineState& state) override {
    DCB dcb = state.Get().Settings;
    return SetCommState(ToHandle(handle), &dcb) != 0;
  }

  bool SetTimeouts(SerialHandle handle, const SerialTimeouts& timeouts) override {
    COMMTIMEOUTS t{timeouts.ReadInterval, timeouts.ReadTotalMultiplier,
                   timeouts.ReadTotalConstant, timeouts.WriteTotalMultiplier,
                   timeouts.WriteTotalConstant};
    if (SetCommTimeouts(ToHandle(handle), &t) == 0) return false;
    inForce_ = t;
    return true;
  }

  bool WriteByte(SerialHandle handle, std::uint8_t byte) override {
    DWORD written = 0;
    return WriteFile(ToHandle(handle), &byte, 1, &written, nullptr) != 0;
  }

  // The system's time-outs end the read. They are set to the wait asked for whenever the ones in
  // force differ, which also bounds a read on a port whose configuration stopped part-way. A read
  // that the system ends early (its timer runs in coarse steps) goes on for the rest of the wait.
  ReadResult ReadByte(SerialHandle handle, std::uint8_t& dest,
                      std::chrono::milliseconds timeout) override {
    const HANDLE h = ToHandle(handle);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (auto left = timeout; ;) {
      if (!EnsureReadTimeouts(h, left)) return ReadResult::Failed;
      std::uint8_t byte = 0;
      DWORD count = 0;
      if (ReadFile(h, &byte, 1, &count, nullptr) == 0) return ReadResult::Failed;
      if (count == 1) {
        dest = byte;
        return ReadResult::GotByte;
      }
      left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return ReadResult::TimedOut;
    }
  }

  void DiscardInput(SerialHandle handle) override { PurgeComm(ToHandle(handle), PURGE_RXCLEAR); }

  void Close(SerialHandle handle) override {
    CloseHandle(ToHandle(handle));
    inForce_.reset();
    guard_.reset();
  }

  // The port's status query fails once its device has been removed.
  bool DevicePresent(SerialHandle handle, const std::string&) override {
    DWORD errors = 0;
    COMSTAT status{};
    return ClearCommError(ToHandle(handle), &errors, &status) != 0;
  }

private:
  bool EnsureReadTimeouts(HANDLE h, std::chrono::milliseconds wait) {
    const COMMTIMEOUTS wanted = ReadWithin(wait);
    if (inForce_ && inForce_->ReadIntervalTimeout == wanted.ReadIntervalTimeout &&
        inForce_->ReadTotalTimeoutMultiplier == wanted.ReadTotalTimeoutMultiplier &&
        inForce_->ReadTotalTimeoutConstant == wanted.ReadTotalTimeoutConstant) {
      return true;
    }
    COMMTIMEOUTS t = wanted;
    if (SetCommTimeouts(h, &t) == 0) return false;
    inForce_ = t;
    return true;
  }

  // The time-outs last set on the open handle; none known right after an open.
  std::optional<COMMTIMEOUTS> inForce_;
  // The guard of the open port; the link holds one port at a time.
  std::optional<PortGuard> guard_;
};

}  // namespace

// The system's serial driver keeps consoles and others' ports away by itself: no roots needed.
std::unique_ptr<SerialApi> MakeSystemSerialApi(const SystemRoots&) { return std::make_unique<Win32SerialApi>(); }

}  // namespace platform
