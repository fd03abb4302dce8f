/*
 * Holds one serial link to the logger. It maps a port text to a device, opens and configures it at
 * 1200 baud, and moves single bytes with fixed pauses and time bounds. A port mapped automatically
 * remembers the device it last reached, so a later open keeps to that device while it is present
 * and fails otherwise. The link also carries a note of an answer given up part-way, which the next
 * quiet-line wait takes once.
 */
#include "logger/Unit5.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "platform/serial/PortMap.h"

namespace logger {

namespace {

constexpr std::string_view LineDefinition = "baud=1200 parity=n data=8 stop=1";
constexpr std::size_t QueueSize = 2;
constexpr std::uint32_t AllBits = 0xFFFFFFFF;
constexpr platform::SerialTimeouts LinkTimeouts{AllBits, AllBits, 600, 0, 0};
// Every receive is bounded by this, also when the time-outs above never reached the device.
constexpr std::chrono::milliseconds ReceiveBound{600};
// The logger needs this long after each byte before it can take the next.
constexpr std::chrono::milliseconds PauseAfterSend{30};

// Repeats the sleep until the steady clock has passed the deadline, so a sleep that returns early
// still waits the whole time.
void SleepUntil(std::chrono::steady_clock::time_point deadline) {
  for (auto now = std::chrono::steady_clock::now(); now < deadline;
       now = std::chrono::steady_clock::now()) {
    std::this_thread::sleep_for(deadline - now);
  }
}

}  // namespace

std::optional<std::string> DevicePathForPort(std::string_view portText) {
  const auto com = platform::ComNumberOf(portText);
  if (!com) return std::nullopt;
  // Maps afresh from the current sources, without any device a link has reached.
  return platform::MapPort(*com, platform::ReadPortSources()).Device;
}

LoggerLink::LoggerLink() : LoggerLink(platform::MakeSystemSerialApi()) {}

LoggerLink::LoggerLink(std::unique_ptr<platform::SerialApi> api, PortSourceReader sources)
    : api_(std::move(api)), sources_(sources ? std::move(sources) : PortSourceReader([] { return platform::ReadPortSources(); })) {}

LoggerLink::~LoggerLink() {
  if (portOpen_) CloseLoggerPort();
}

LinkFault LoggerLink::OpenLoggerPort(std::string_view portText) {
  // Cleared on every open, so a missing-device label belongs only to the latest attempt.
  missing_.reset();
  const auto com = platform::ComNumberOf(portText);
  bool automatic = false;
  const auto path = com ? DeviceFor(*com, automatic) : std::nullopt;
  if (!path) {
    // Like the bare name "COM": names no port, so obtaining the device fails.
    handle_ = platform::InvalidSerialHandle;
    return LinkFailure;
  }
  const LinkFault fault = OpenLoggerDevice(*path);
  if (!portOpen_) return fault;
  portText_ = portText;
  // Recorded whenever a handle was obtained, even when configuring it then failed.
  if (automatic) reached_[static_cast<std::size_t>(*com - 1)] = ReachedDevice{*path, platform::DeviceLabel(*path)};
  return fault;
}

std::optional<std::string> LoggerLink::DeviceFor(int com, bool& automatic) {
  const platform::PortSources sources = sources_();
  const platform::PortMapping mapping = platform::MapPort(com, sources);
  // A device named by the variable or the port file is the user's own choice, reached or not.
  automatic = mapping.Source != platform::MappingSource::Environment && mapping.Source != platform::MappingSource::PortFile;
  const std::optional<ReachedDevice>& reached = reached_[static_cast<std::size_t>(com - 1)];
  if (!automatic || !reached || mapping.Device == reached->Device) return mapping.Device;
  // Example: COM 1 automatically reached /dev/ttyUSB0 and now maps to /dev/ttyUSB1. If ttyUSB0 is
  // still present it is used again; otherwise the open fails with its label in missing_ rather
  // than taking the other device.
  const bool present = std::any_of(sources.Present.begin(), sources.Present.end(),
                                   [&](const platform::SerialDevice& device) { return device.Path == reached->Device; });
  if (present) return reached->Device;
  missing_ = reached->Label;
  return std::nullopt;
}

LinkFault LoggerLink::OpenLoggerDevice(const std::string& devicePath) {
  handle_ = api_->OpenDevice(devicePath);
  if (handle_ == platform::InvalidSerialHandle) return LinkFailure;
  // Set before configuring: it says a handle is open and must be closed, not that the port is ready.
  portOpen_ = true;
  devicePath_ = devicePath;
  // Any failure from here returns with portOpen_ set, so the caller must still close the handle.
  if (!api_->SetQueueSizes(handle_, QueueSize, QueueSize)) return LinkFailure;
  platform::LineState line;
  if (!api_->ReadLineState(handle_, line)) return LinkFailure;
  if (!api_->ApplyLineDefinition(LineDefinition, line)) return LinkFailure;
  if (!api_->WriteLineState(handle_, line)) return LinkFailure;
  if (!api_->SetTimeouts(handle_, LinkTimeouts)) return LinkFailure;
  return LinkOk;
}

void LoggerLink::CloseLoggerPort() {
  api_->Close(handle_);
  handle_ = platform::InvalidSerialHandle;
  portOpen_ = false;
  portText_.clear();
  devicePath_.clear();
}

void LoggerLink::NoteUnfinishedAnswer(std::uint32_t bytes) {
  // The device path is kept so that the wait uses this note only on the same device.
  unfinished_ = UnfinishedAnswer{bytes, std::chrono::steady_clock::now(), devicePath_};
}

// Taking clears the note, so it shapes only one wait.
std::optional<UnfinishedAnswer> LoggerLink::TakeUnfinishedAnswer() { return std::exchange(unfinished_, std::nullopt); }

bool LoggerLink::DeviceGone() const { return portOpen_ && !api_->DevicePresent(handle_, devicePath_); }

LinkFault LoggerLink::SendByte(std::uint8_t byte) {
  if (!api_->WriteByte(handle_, byte)) return LinkFailure;
  // Example: the 11-byte settings frame spends at least 330 ms in these pauses.
  SleepUntil(std::chrono::steady_clock::now() + PauseAfterSend);
  return LinkOk;
}

LinkFault LoggerLink::ReceiveByte(std::uint8_t& dest) {
  const auto result = api_->ReadByte(handle_, dest, ReceiveBound);
  // A time-out and a failure both give LinkFailure here; only ReceiveWithin tells them apart.
  return result == platform::ReadResult::GotByte ? LinkOk : LinkFailure;
}

ReceiveResult LoggerLink::ReceiveWithin(std::uint8_t& dest, std::chrono::milliseconds within) {
  // Capped at ReceiveBound: SendingProbe at 40 ms and QuietGap at 100 ms stay as given, and
  // anything over 600 ms becomes 600.
  switch (api_->ReadByte(handle_, dest, std::min(within, ReceiveBound))) {
    case platform::ReadResult::GotByte: return ReceiveResult::GotByte;
    case platform::ReadResult::TimedOut: return ReceiveResult::TimedOut;
    case platform::ReadResult::Failed: break;
  }
  return ReceiveResult::Failed;
}

void LoggerLink::DiscardInput() { api_->DiscardInput(handle_); }

}  // namespace logger
