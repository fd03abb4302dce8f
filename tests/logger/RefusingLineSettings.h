#pragma once
// The real serial calls with writing the line settings made to fail, as a driver may refuse them:
// the device is obtained (and locked), its configuration is not.

#include <memory>

#include "platform/serial/SerialApi.h"

namespace testing_support {

class RefusingLineSettings final : public platform::SerialApi {
public:
  platform::SerialHandle OpenDevice(const std::string& p) override { return real_->OpenDevice(p); }
  bool SetQueueSizes(platform::SerialHandle h, std::size_t i, std::size_t o) override {
    return real_->SetQueueSizes(h, i, o);
  }
  bool ReadLineState(platform::SerialHandle h, platform::LineState& s) override {
    return real_->ReadLineState(h, s);
  }
  bool ApplyLineDefinition(std::string_view d, platform::LineState& s) override {
    return real_->ApplyLineDefinition(d, s);
  }
  bool WriteLineState(platform::SerialHandle, const platform::LineState&) override { return false; }
  bool SetTimeouts(platform::SerialHandle h, const platform::SerialTimeouts& t) override {
    return real_->SetTimeouts(h, t);
  }
  bool WriteByte(platform::SerialHandle h, std::uint8_t b) override { return real_->WriteByte(h, b); }
  platform::ReadResult ReadByte(platform::SerialHandle h, std::uint8_t& d,
                                std::chrono::milliseconds t) override {
    return real_->ReadByte(h, d, t);
  }
  void DiscardInput(platform::SerialHandle h) override { real_->DiscardInput(h); }
  void Close(platform::SerialHandle h) override { real_->Close(h); }

private:
  std::unique_ptr<platform::SerialApi> real_ = platform::MakeSystemSerialApi();
};

}  // namespace testing_support
