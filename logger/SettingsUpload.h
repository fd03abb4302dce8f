#pragma once
// The settings upload: request 44, the logger's answer, then the 11-byte SettingsFrame.

#include <array>
#include <cstdint>

#include "logger/Encodings.h"
#include "logger/QuietLine.h"

namespace logger {

class LoggerLink;

inline constexpr std::uint8_t SetupRequest = 44;
inline constexpr std::uint8_t SetupReady = 77;
inline constexpr std::uint8_t SetupNotReadOut = 13;

struct LoggerSettings {
  std::array<bool, 4> SensorOn{};  // sensors 1 to 4
  bool Coarse = false;
  std::uint16_t Interval = 0;
  MinuteStamp ClockStamp = 0;
  MinuteStamp StartStamp = 0;
};

using SettingsFrame = std::array<std::uint8_t, 11>;

// Cancelled: the caller's stop request ended the upload before its request went out.
enum class UploadOutcome { Sent, NotReadOut, WrongReply, LinkFailed, Cancelled };

[[nodiscard]] std::uint8_t ModeByteOf(const LoggerSettings& settings);
[[nodiscard]] SettingsFrame BuildSettingsFrame(const LoggerSettings& settings);

// The logger's last answer to a setup request; kept between uploads, 0 at program start.
extern std::uint8_t UploadReply;

// Runs one upload on the open link. A logger still sending is waited out before the request; once the
// request is out, the upload runs to its end, so that the logger never gets part of a frame by choice.
UploadOutcome RunSettingsUpload(LoggerLink& link, const LoggerSettings& settings,
                                const ExchangeWatch& watch = {});

}  // namespace logger
