/*
 * Runs the read-out exchange into a caller's ReadoutRecord and works out the remaining-time figure
 * for its progress reports. RunReadout wraps the private Exchange, which waits for a quiet line
 * and then sends the request. Exchange then reads the reply, header, block, sum and battery value
 * in that order and stops at the first bad byte. RunReadout afterwards records whether the whole
 * exchange completed.
 */
#include "logger/Readout.h"

#include "logger/Unit5.h"

namespace logger {

// Example: 1000 outstanding bytes give 293000 / 10000 = 29 seconds. Widening to 64 bits keeps the
// product from wrapping for any 32-bit count.
int RemainingSeconds(std::uint32_t outstandingBytes) {
  // outstanding x 0.0293 truncated, in integers so that no rounding of 0.0293 shows.
  return static_cast<int>(static_cast<std::uint64_t>(outstandingBytes) * 293 / 10000);
}

namespace {

ReadoutOutcome Exchange(ReadoutRecord& record, LoggerLink& link, const ReadoutProgress& progress,
                        const ExchangeWatch& watch) {
  // An answer left over from an earlier exchange must not pass for this one's.
  switch (WaitForQuietLine(link, watch)) {
    case LineWait::Quiet: break;
    case LineWait::Stopped: return ReadoutOutcome::Cancelled;
    case LineWait::NeverQuiet:
    case LineWait::Failed: return ReadoutOutcome::LinkFailed;
  }
  if (StopRequested(watch)) return ReadoutOutcome::Cancelled;
  if (link.SendByte(ReadoutRequest) != LinkOk) return ReadoutOutcome::LinkFailed;
  if (link.ReceiveByte(record.Reply) != LinkOk) return ReadoutOutcome::LinkFailed;
  if (record.Reply != ReadoutAccepted) return ReadoutOutcome::WrongReply;

  for (auto& byte : record.Header) {
    if (link.ReceiveByte(byte) != LinkOk) return ReadoutOutcome::LinkFailed;
  }
  // A count of 0 ends the exchange here, so the block and sum keep what an earlier read-out left.
  record.Count = Join16(record.Header[6], record.Header[7]);
  if (record.Count == 0) return ReadoutOutcome::NoMeasurements;

  // The fault flag is taken before the mask is applied to Header[0], so it survives whatever
  // KeptByReadout leaves; Coarse is read after the mask.
  record.LoggerFault = (record.Header[0] & ModeBits::LoggerFault) != 0 ? 1 : 0;
  record.Header[0] &= ModeBits::KeptByReadout;
  const bool coarse = (record.Header[0] & ModeBits::Coarse) != 0;
  // Example: a fine block with Count 8192 needs 16384 bytes and just fits, while Count 8193 is
  // refused below.
  record.BlockSize = coarse ? record.Count : 2u * record.Count;
  // A block the record cannot hold is refused before any of it is read.
  if (record.BlockSize > SampleBlockCapacity) return ReadoutOutcome::LinkFailed;

  record.BytesReceived = 0;
  record.RunningSum = 0;
  if (progress.OnBlockStart) progress.OnBlockStart(record.BlockSize);
  while (record.BytesReceived < record.BlockSize) {
    if (StopRequested(watch)) {
      // The logger sends on: the rest of the block, the sum and the battery value.
      link.NoteUnfinishedAnswer(record.BlockSize - record.BytesReceived +
                                static_cast<std::uint32_t>(record.SumBytes.size() + record.BatteryBytes.size()));
      return ReadoutOutcome::Cancelled;
    }
    // Raised before the read, so the slot is BytesReceived - 1, and the last byte reports 0
    // seconds to go.
    ++record.BytesReceived;
    std::uint8_t& sample = record.SampleBlock[record.BytesReceived - 1u];
    if (link.ReceiveByte(sample) != LinkOk) return ReadoutOutcome::LinkFailed;
    record.RunningSum += sample;
    if (progress.OnSampleByte) {
      progress.OnSampleByte(RemainingSeconds(record.BlockSize - record.BytesReceived));
    }
  }

  for (auto& byte : record.SumBytes) {
    if (link.ReceiveByte(byte) != LinkOk) return ReadoutOutcome::LinkFailed;
  }
  record.ReceivedSum = static_cast<std::uint32_t>(
      Join24(record.SumBytes[0], record.SumBytes[1], record.SumBytes[2]));
  // RunningSum cannot exceed 16384 x 255 = 4177920, which fits the 24 bits of the received sum.
  if (record.ReceivedSum != record.RunningSum) return ReadoutOutcome::LinkFailed;

  for (auto& byte : record.BatteryBytes) {
    if (link.ReceiveByte(byte) != LinkOk) return ReadoutOutcome::LinkFailed;
  }
  record.BatteryRaw = Join16(record.BatteryBytes[0], record.BatteryBytes[1]);
  record.BatteryPercent = BatteryPercentOf(record.BatteryRaw);
  return ReadoutOutcome::Completed;
}

}  // namespace

ReadoutOutcome RunReadout(ReadoutRecord& record, LoggerLink& link, const ReadoutProgress& progress,
                          const ExchangeWatch& watch) {
  const ReadoutOutcome outcome = Exchange(record, link, progress, watch);
  // Set on every outcome, so a failed read-out clears the flag that a completed one left.
  record.LastReadoutCompleted = outcome == ReadoutOutcome::Completed;
  return outcome;
}

}  // namespace logger
