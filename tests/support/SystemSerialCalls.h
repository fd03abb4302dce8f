/*
 * Forwards every call it overrides, unchanged, to the platform's own serial implementation from
 * MakeSystemSerialApi, which is made once when the object is built. A test fake derives from it
 * and overrides only the step under test, as RefusingLineSettings does for WriteLineState, so
 * every other step still reaches the real device through the same instance.
 */
#pragma once
// The system's serial calls behind a class whose every call a test may override: a fake changes only
// the step it is about and hands the rest on.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/serial/SerialApi.h"

namespace testsupport {

class SystemSerialCalls : public platform::SerialApi {
public:
  platform::SerialHandle OpenDevice(const std::string& path) override { return system_->OpenDevice(path); }
  bool SetQueueSizes(platform::SerialHandle h, std::size_t in, std::size_t out) override {
    return system_->SetQueueSizes(h, in, out);
  }
  bool ReadLineState(platform::SerialHandle h, platform::LineState& s) override {
    return system_->ReadLineState(h, s);
  }
  // The only call here without a handle; the definition text and the state are passed on as they
  // are.
  bool ApplyLineDefinition(std::string_view d, platform::LineState& s) override {
    return system_->ApplyLineDefinition(d, s);
  }
  bool WriteLineState(platform::SerialHandle h, const platform::LineState& s) override {
    return system_->WriteLineState(h, s);
  }
  bool SetTimeouts(platform::SerialHandle h, const platform::SerialTimeouts& t) override {
    return system_->SetTimeouts(h, t);
  }
  bool WriteByte(platform::SerialHandle h, std::uint8_t b) override { return system_->WriteByte(h, b); }
  platform::ReadResult ReadByte(platform::SerialHandle h, std::uint8_t& d, std::chrono::milliseconds t) override {
    return system_->ReadByte(h, d, t);
  }
  void DiscardInput(platform::SerialHandle h) override { system_->DiscardInput(h); }
  void Close(platform::SerialHandle h) override { system_->Close(h); }
  bool DevicePresent(platform::SerialHandle h, const std::string& path) override {
    return system_->DevicePresent(h, path);
  }

private:
  // Owned for the object's whole life and used by every forwarding call; being a unique_ptr, it
  // also keeps the class from being copied.
  std::unique_ptr<platform::SerialApi> system_ = platform::MakeSystemSerialApi();
};

}  // namespace testsupport
