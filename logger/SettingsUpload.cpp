/*
 * Builds the 11-byte settings frame and sends it once the logger accepts a setup request. The
 * logger's answer is stored in the shared UploadReply, where it stays for the caller after the
 * upload returns.
 */
#include "logger/SettingsUpload.h"

#include <algorithm>

#include "logger/Unit5.h"

namespace logger {

std::uint8_t UploadReply = 0;

std::uint8_t ModeByteOf(const LoggerSettings& settings) {
  std::uint8_t mode = 0;
  // Sensor n sets SensorBit(n) for n from 1 to 4, taken from SensorOn[n - 1].
  for (int sensor = 1; sensor <= 4; ++sensor) {
    if (settings.SensorOn[static_cast<std::size_t>(sensor - 1)]) mode |= SensorBit(sensor);
  }
  if (settings.Coarse) mode |= ModeBits::Coarse;
  return mode;
}

SettingsFrame BuildSettingsFrame(const LoggerSettings& settings) {
  SettingsFrame frame{};
  const auto clock = Split24(settings.ClockStamp);
  const auto start = Split24(settings.StartStamp);
  const auto interval = Split16(settings.Interval);
  // Layout: bytes 0-2 clock stamp, 3-5 start stamp, 6-7 interval, 8 mode, 9-10 sum.
  std::copy(clock.begin(), clock.end(), frame.begin());
  std::copy(start.begin(), start.end(), frame.begin() + 3);
  std::copy(interval.begin(), interval.end(), frame.begin() + 6);
  frame[8] = ModeByteOf(settings);
  int sum = 0;
  // The sum covers bytes 0 to 8 only. It is at most 9 x 255 = 2295, so it always fits the two sum
  // bytes.
  for (std::size_t i = 0; i < 9; ++i) sum += frame[i];
  const auto sumBytes = Split16(sum);
  frame[9] = sumBytes[0];
  frame[10] = sumBytes[1];
  return frame;
}

UploadOutcome RunSettingsUpload(LoggerLink& link, const LoggerSettings& settings,
                                const ExchangeWatch& watch) {
  const SettingsFrame frame = BuildSettingsFrame(settings);
  // An answer left over from an earlier exchange must not pass for this one's.
  switch (WaitForQuietLine(link, watch)) {
    case LineWait::Quiet: break;
    case LineWait::Stopped: return UploadOutcome::Cancelled;
    case LineWait::NeverQuiet:
    case LineWait::Failed: return UploadOutcome::LinkFailed;
  }
  if (StopRequested(watch)) return UploadOutcome::Cancelled;
  if (link.SendByte(SetupRequest) != LinkOk) return UploadOutcome::LinkFailed;
  if (link.ReceiveByte(UploadReply) != LinkOk) return UploadOutcome::LinkFailed;
  // SetupNotReadOut (13) is told apart here; any reply other than 13 or SetupReady is WrongReply.
  if (UploadReply == SetupNotReadOut) return UploadOutcome::NotReadOut;
  if (UploadReply != SetupReady) return UploadOutcome::WrongReply;
  // There is no stop check from here on: once the logger has agreed, all 11 bytes go out, each
  // followed by the link's pause.
  for (const std::uint8_t byte : frame) {
    if (link.SendByte(byte) != LinkOk) return UploadOutcome::LinkFailed;
  }
  return UploadOutcome::Sent;
}

}  // namespace logger
