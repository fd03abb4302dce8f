#pragma once
// The read-out exchange: request 28, answer 76, header, sample block, block sum and battery value,
// received byte by byte into the program's one ReadoutRecord.

#include <array>
#include <cstdint>
#include <functional>

#include "logger/Encodings.h"
#include "logger/QuietLine.h"

namespace logger {

class LoggerLink;

inline constexpr std::uint8_t ReadoutRequest = 28;
inline constexpr std::uint8_t ReadoutAccepted = 76;
inline constexpr std::uint32_t SampleBlockCapacity = 16384;

// Cancelled: the caller's stop request ended the read-out before its next byte.
enum class ReadoutOutcome { Completed, WrongReply, NoMeasurements, LinkFailed, Cancelled };

// Written in place by every read-out, byte by byte, and never cleared. Arrays are 0-based: Header[0]
// is header byte 1, SampleBlock[0] is block position 1.
struct ReadoutRecord {
  std::uint8_t Reply = 0;
  std::array<std::uint8_t, 8> Header{};
  std::uint16_t Count = 0;
  std::uint8_t LoggerFault = 0;
  std::uint32_t BlockSize = 0;
  std::uint16_t BytesReceived = 0;
  std::uint32_t RunningSum = 0;
  std::array<std::uint8_t, SampleBlockCapacity> SampleBlock{};
  std::array<std::uint8_t, 3> SumBytes{};
  std::uint32_t ReceivedSum = 0;
  std::array<std::uint8_t, 2> BatteryBytes{};
  double BatteryRaw = 0;
  double BatteryPercent = 0;
  // Whether the last read-out into this record ended Completed; a record left by any other outcome
  // mixes old and new values and must not be saved.
  bool LastReadoutCompleted = false;

  [[nodiscard]] std::uint8_t Mode() const { return Header[0]; }
  [[nodiscard]] MinuteStamp StartStamp() const { return Join24(Header[1], Header[2], Header[3]); }
  [[nodiscard]] std::uint16_t Interval() const { return Join16(Header[4], Header[5]); }
};

struct ReadoutProgress {
  // Once, after the header is accepted and before the first sample byte, with BlockSize.
  std::function<void(std::uint32_t blockSize)> OnBlockStart;
  // After every stored sample byte, with the remaining seconds (outstanding bytes x 0.0293, truncated).
  std::function<void(int remainingSeconds)> OnSampleByte;
};

// Remaining seconds for a number of outstanding sample bytes.
[[nodiscard]] int RemainingSeconds(std::uint32_t outstandingBytes);

// Runs one read-out on the open link. A logger still sending is waited out before the request; a stop
// request is looked at before the request and before every sample byte.
ReadoutOutcome RunReadout(ReadoutRecord& record, LoggerLink& link, const ReadoutProgress& progress,
                          const ExchangeWatch& watch = {});

}  // namespace logger
