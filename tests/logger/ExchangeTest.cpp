// The read-out and the settings upload over a pseudo-terminal, against the simulated logger (and a
// scripted far end for the breaks the simulator does not offer): the outcome, what went over the
// line, and which fields of the record each way of ending leaves written.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "logger/Readout.h"
#include "logger/SettingsUpload.h"
#include "logger/Unit5.h"
#include "platform/serial/SerialApi.h"
#include "tests/support/PtyPair.h"
#include "tests/support/SystemSerialCalls.h"
#include "tools/logger-sim/Simulator.h"

namespace logger {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

// A campaign none of whose bytes on the wire is the old-value marker below.
sim::Campaign SmallCampaign() {
  sim::Campaign c;
  c.Mode = ModeBits::Sensor1 | ModeBits::Sensor2;
  c.Start = 12203407;  // 186, 53, 143
  c.Interval = 15;
  c.Samples = 4;
  c.Block = {1, 2, 3, 4, 5, 6, 7, 8};  // sum 36
  c.Battery = 356;                     // 1, 100
  return c;
}

const Bytes SmallHeader = {3, 186, 53, 143, 0, 15, 0, 4};
const Bytes SmallBlock = {1, 2, 3, 4, 5, 6, 7, 8};

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// A record as an earlier read-out might have left it, with a value in every field that no read-out
// below writes, so that every field a read-out touches shows.
constexpr std::uint8_t Old = 0xEE;
std::unique_ptr<ReadoutRecord> OldRecord() {
  auto r = std::make_unique<ReadoutRecord>();
  r->Reply = Old;
  r->Header.fill(Old);
  r->Count = 0xEEEE;
  r->LoggerFault = 1;
  r->BlockSize = 0xEEEEEEEE;
  r->BytesReceived = 0xEEEE;
  r->RunningSum = 0xEEEEEEEE;
  r->SampleBlock.fill(Old);
  r->SumBytes.fill(Old);
  r->ReceivedSum = 0xEEEEEEEE;
  r->BatteryBytes.fill(Old);
  r->BatteryRaw = -1;
  r->BatteryPercent = -1;
  r->LastReadoutCompleted = true;
  return r;
}

// "Name 1-k" when exactly the first k positions differ.
template <std::size_t N>
void CompareBytes(const char* name, const std::array<std::uint8_t, N>& before,
                  const std::array<std::uint8_t, N>& after, std::vector<std::string>& changed) {
  std::size_t leading = 0;
  while (leading < N && before[leading] != after[leading]) ++leading;
  const bool restKept = std::equal(before.begin() + leading, before.end(), after.begin() + leading);
  if (leading == 0 && restKept) return;
  changed.push_back(std::string(name) + (restKept ? " 1-" + std::to_string(leading) : " scattered"));
}

std::vector<std::string> ChangedFields(const ReadoutRecord& before, const ReadoutRecord& after) {
  std::vector<std::string> changed;
  auto scalar = [&changed](const char* name, auto a, auto b) {
    if (a != b) changed.emplace_back(name);
  };
  scalar("Reply", before.Reply, after.Reply);
  CompareBytes("Header", before.Header, after.Header, changed);
  scalar("Count", before.Count, after.Count);
  scalar("LoggerFault", before.LoggerFault, after.LoggerFault);
  scalar("BlockSize", before.BlockSize, after.BlockSize);
  scalar("BytesReceived", before.BytesReceived, after.BytesReceived);
  scalar("RunningSum", before.RunningSum, after.RunningSum);
  CompareBytes("SampleBlock", before.SampleBlock, after.SampleBlock, changed);
  CompareBytes("SumBytes", before.SumBytes, after.SumBytes, changed);
  scalar("ReceivedSum", before.ReceivedSum, after.ReceivedSum);
  CompareBytes("BatteryBytes", before.BatteryBytes, after.BatteryBytes, changed);
  scalar("BatteryRaw", before.BatteryRaw, after.BatteryRaw);
  scalar("BatteryPercent", before.BatteryPercent, after.BatteryPercent);
  scalar("LastReadoutCompleted", before.LastReadoutCompleted, after.LastReadoutCompleted);
  return changed;
}

struct ProgressLog {
  std::vector<std::uint32_t> BlockStarts;
  std::vector<int> Seconds;
  ReadoutProgress Callbacks() {
    return {[this](std::uint32_t size) { BlockStarts.push_back(size); },
            [this](int seconds) { Seconds.push_back(seconds); }};
  }
};

// A simulated logger on its pseudo-terminal with the link open on it; pace: the time between two bytes
// it sends (none: at once).
struct SimulatedLine {
  explicit SimulatedLine(sim::Campaign campaign = SmallCampaign(), sim::Faults faults = {},
                         std::chrono::microseconds pace = {})
      : Logger(std::move(campaign), faults, pace) {
    Logger.Start();
    EXPECT_EQ(Link.OpenLoggerDevice(Logger.SlavePath()), LinkOk);
  }
  sim::Simulator Logger;
  LoggerLink Link;
};

// What the simulated logger has received, once it has at least `count` bytes (or after two seconds):
// the last bytes of an exchange may still be on their way to it when the exchange ends.
Bytes ReceivedOnceThere(const sim::Simulator& logger, std::size_t count) {
  const auto limit = Clock::now() + 2s;
  while (logger.ReceivedBytes().size() < count && Clock::now() < limit) std::this_thread::sleep_for(1ms);
  return logger.ReceivedBytes();
}

// A far end that answers the first request with fixed bytes and then falls silent.
class ScriptedLogger {
public:
  explicit ScriptedLogger(Bytes answer)
      : thread_([this, answer = std::move(answer)] {
          if (!pty_.Take(2000ms)) return;
          for (const std::uint8_t b : answer) pty_.Send(b);
        }) {}
  ~ScriptedLogger() { thread_.join(); }
  ScriptedLogger(const ScriptedLogger&) = delete;
  ScriptedLogger& operator=(const ScriptedLogger&) = delete;
  [[nodiscard]] const std::string& SlavePath() const { return pty_.SlavePath(); }

private:
  testsupport::PtyPair pty_;
  std::thread thread_;
};

TEST(Readout, EachWayOfEndingWritesExactlyTheFieldsItReached) {
  sim::Campaign empty = SmallCampaign();
  empty.Mode = 255;  // every bit, to show that a refused header keeps them
  empty.Samples = 0;
  empty.Block.clear();
  const std::vector<std::string> header = {"Reply", "Header 1-8", "Count", "LoggerFault",
                                           "BlockSize"};
  auto upTo = [&header](std::initializer_list<std::string> more) {
    std::vector<std::string> fields = header;
    fields.insert(fields.end(), more);
    fields.emplace_back("LastReadoutCompleted");
    return fields;
  };
  const std::vector<std::string> block = {"BytesReceived", "RunningSum"};

  struct Case {
    const char* what;
    sim::Campaign campaign;
    sim::Faults faults;
    Bytes script;  // when set, a scripted far end instead of the simulator
    ReadoutOutcome outcome;
    std::vector<std::string> changed;
    std::size_t samplesSeen;
  };
  const Case cases[] = {
      {"silent logger", SmallCampaign(), sim::Faults{.Silent = true}, {}, ReadoutOutcome::LinkFailed,
       {"LastReadoutCompleted"}, 0},
      {"reply 108", SmallCampaign(), sim::Faults{.ReadoutReply = 108}, {}, ReadoutOutcome::WrongReply,
       {"Reply", "LastReadoutCompleted"}, 0},
      {"reply 0", SmallCampaign(), sim::Faults{.ReadoutReply = 0}, {}, ReadoutOutcome::WrongReply,
       {"Reply", "LastReadoutCompleted"}, 0},
      {"silent after 3 header bytes", {}, {}, {76, 3, 186, 53}, ReadoutOutcome::LinkFailed,
       {"Reply", "Header 1-3", "LastReadoutCompleted"}, 0},
      {"no measurements", empty, {}, {}, ReadoutOutcome::NoMeasurements,
       {"Reply", "Header 1-8", "Count", "LastReadoutCompleted"}, 0},
      {"header announcing more than the block holds", SmallCampaign(), sim::Faults{.OversizedHeader = true}, {},
       ReadoutOutcome::LinkFailed, upTo({}), 0},
      {"silent after 5 block bytes", SmallCampaign(), sim::Faults{.SilentAfterBlockBytes = 5}, {},
       ReadoutOutcome::LinkFailed, upTo({"BytesReceived", "RunningSum", "SampleBlock 1-5"}), 5},
      {"line closed after 5 block bytes", SmallCampaign(), sim::Faults{.HangUpAfterBlockBytes = 5}, {},
       ReadoutOutcome::LinkFailed, upTo({"BytesReceived", "RunningSum", "SampleBlock 1-5"}), 5},
      {"silent after the block", SmallCampaign(), sim::Faults{.SilentAfterBlockBytes = 8}, {},
       ReadoutOutcome::LinkFailed, upTo({"BytesReceived", "RunningSum", "SampleBlock 1-8"}), 8},
      {"silent after 1 sum byte", {}, {}, Concat({{76}, SmallHeader, SmallBlock, {0}}),
       ReadoutOutcome::LinkFailed,
       upTo({"BytesReceived", "RunningSum", "SampleBlock 1-8", "SumBytes 1-1"}), 8},
      {"sum differs", SmallCampaign(), sim::Faults{.WrongSum = true}, {}, ReadoutOutcome::LinkFailed,
       upTo({"BytesReceived", "RunningSum", "SampleBlock 1-8", "SumBytes 1-3", "ReceivedSum"}), 8},
      {"silent after 1 battery byte", {}, {}, Concat({{76}, SmallHeader, SmallBlock, {0, 0, 36, 1}}),
       ReadoutOutcome::LinkFailed,
       upTo({"BytesReceived", "RunningSum", "SampleBlock 1-8", "SumBytes 1-3", "ReceivedSum",
             "BatteryBytes 1-1"}),
       8},
      {"complete", SmallCampaign(), {}, {}, ReadoutOutcome::Completed,
       {"Reply", "Header 1-8", "Count", "LoggerFault", "BlockSize", "BytesReceived", "RunningSum",
        "SampleBlock 1-8", "SumBytes 1-3", "ReceivedSum", "BatteryBytes 1-2", "BatteryRaw",
        "BatteryPercent"},
       8},
  };
  for (const Case& c : cases) {
    const auto before = OldRecord();
    auto record = OldRecord();
    ProgressLog progress;
    ReadoutOutcome outcome{};
    if (c.script.empty()) {
      SimulatedLine line(c.campaign, c.faults);
      outcome = RunReadout(*record, line.Link, progress.Callbacks());
      EXPECT_EQ(line.Logger.ReceivedBytes(), Bytes{ReadoutRequest}) << c.what;
    } else {
      ScriptedLogger far(c.script);
      LoggerLink link;
      ASSERT_EQ(link.OpenLoggerDevice(far.SlavePath()), LinkOk);
      outcome = RunReadout(*record, link, progress.Callbacks());
    }
    EXPECT_EQ(outcome, c.outcome) << c.what;
    EXPECT_EQ(ChangedFields(*before, *record), c.changed) << c.what;
    EXPECT_EQ(record->LastReadoutCompleted, c.outcome == ReadoutOutcome::Completed) << c.what;
    EXPECT_EQ(progress.Seconds.size(), c.samplesSeen) << c.what;
    const bool blockStarted = std::find(c.changed.begin(), c.changed.end(), "BytesReceived") !=
                              c.changed.end();
    EXPECT_EQ(progress.BlockStarts.size(), blockStarted ? 1u : 0u) << c.what;
  }
}

TEST(Readout, CompletedReadOutHoldsTheDecodedValues) {
  SimulatedLine line;
  ReadoutRecord record;
  ProgressLog progress;
  ASSERT_EQ(RunReadout(record, line.Link, progress.Callbacks()), ReadoutOutcome::Completed);
  EXPECT_EQ(record.Reply, ReadoutAccepted);
  EXPECT_EQ(record.Mode(), 3);
  EXPECT_EQ(record.StartStamp(), 12203407);
  EXPECT_EQ(record.Interval(), 15);
  EXPECT_EQ(record.Count, 4);
  EXPECT_EQ(record.LoggerFault, 0);
  EXPECT_EQ(record.BlockSize, 8u);
  EXPECT_EQ(record.BytesReceived, 8);
  EXPECT_EQ(Bytes(record.SampleBlock.begin(), record.SampleBlock.begin() + 8), SmallBlock);
  EXPECT_EQ(record.RunningSum, 36u);
  EXPECT_EQ(record.ReceivedSum, 36u);
  EXPECT_EQ(record.BatteryRaw, 356.0);
  EXPECT_NEAR(record.BatteryPercent, 88.36, 1e-9);
  EXPECT_EQ(progress.BlockStarts, std::vector<std::uint32_t>{8});
  EXPECT_EQ(progress.Seconds, std::vector<int>(8, 0));
}

TEST(Readout, HeaderByteOneGivesTheFaultFlagTheKeptBitsAndTheBlockSize) {
  struct Case {
    std::uint8_t mode;
    bool fault;
    std::uint16_t samples;
    std::uint8_t kept;
    std::uint8_t loggerFault;
    std::uint32_t blockSize;
  };
  const Case cases[] = {
      {255, false, 3, 31, 1, 3},  // every bit: fault, coarse; bits 32 and 128 cleared
      {15, true, 2, 15, 1, 4},    // 79 on the wire: fault, fine
      {17, false, 1, 17, 0, 1},   // one coarse sample: one byte
      {1, false, 1, 1, 0, 2},     // one fine sample: two bytes
  };
  for (const Case& c : cases) {
    sim::Campaign campaign = SmallCampaign();
    campaign.Mode = c.mode;
    campaign.Fault = c.fault;
    campaign.Samples = c.samples;
    campaign.Block = Bytes(c.blockSize, 200);
    SimulatedLine line(campaign);
    ReadoutRecord record;
    ProgressLog progress;
    EXPECT_EQ(RunReadout(record, line.Link, progress.Callbacks()), ReadoutOutcome::Completed);
    EXPECT_EQ(record.Mode(), c.kept) << int{c.mode};
    EXPECT_EQ(record.LoggerFault, c.loggerFault) << int{c.mode};
    EXPECT_EQ(record.BlockSize, c.blockSize) << int{c.mode};
    EXPECT_EQ(progress.Seconds, std::vector<int>(c.blockSize, 0)) << int{c.mode};
  }
}

// One coarse sensor with `samples` one-byte samples, each of the given value.
sim::Campaign CoarseCampaign(std::uint16_t samples, std::uint8_t value = 7) {
  sim::Campaign c = SmallCampaign();
  c.Mode = ModeBits::Sensor1 | ModeBits::Coarse;
  c.Samples = samples;
  c.Block.assign(samples, value);
  return c;
}

TEST(Readout, AFullBlockCountsDownFrom480AndSumsIntoThreeBytes) {
  SimulatedLine line(CoarseCampaign(16384, 255));
  auto record = std::make_unique<ReadoutRecord>();
  ProgressLog progress;
  ASSERT_EQ(RunReadout(*record, line.Link, progress.Callbacks()), ReadoutOutcome::Completed);
  EXPECT_EQ(record->RunningSum, 16384u * 255u);
  ASSERT_EQ(progress.Seconds.size(), 16384u);
  EXPECT_EQ(progress.Seconds.front(), 480);
  EXPECT_EQ(progress.Seconds[16384 - 36], 1);  // after byte 16349: 35 bytes outstanding
  EXPECT_EQ(progress.Seconds[16384 - 35], 0);  // 34 outstanding
  EXPECT_EQ(progress.Seconds.back(), 0);
}

TEST(Readout, SumOf300BytesOf255Is76500InThreeBytes) {
  SimulatedLine line(CoarseCampaign(300, 255));
  ReadoutRecord record;
  ASSERT_EQ(RunReadout(record, line.Link, {}), ReadoutOutcome::Completed);
  EXPECT_EQ(record.SumBytes, (std::array<std::uint8_t, 3>{1, 42, 212}));
  EXPECT_EQ(record.ReceivedSum, 76500u);
}

TEST(Readout, HeaderAnnouncingMoreThanTheBlockHoldsReadsNoBlockByte) {
  // 8193 fine samples: 16386 bytes; the far end sends block bytes all the same.
  const Bytes header = {1, 0, 0, 0, 0, 1, 32, 1};
  ScriptedLogger far(Concat({{76}, header, {9, 8, 7}}));
  LoggerLink link;
  ASSERT_EQ(link.OpenLoggerDevice(far.SlavePath()), LinkOk);
  auto record = OldRecord();
  ProgressLog progress;
  EXPECT_EQ(RunReadout(*record, link, progress.Callbacks()), ReadoutOutcome::LinkFailed);
  EXPECT_EQ(record->BlockSize, 16386u);
  EXPECT_TRUE(progress.BlockStarts.empty());
  EXPECT_TRUE(std::all_of(record->SampleBlock.begin(), record->SampleBlock.end(),
                          [](std::uint8_t b) { return b == Old; }));
  std::uint8_t next = 0;
  EXPECT_EQ(link.ReceiveByte(next), LinkOk);
  EXPECT_EQ(next, 9);  // the first block byte is still waiting
}

TEST(Readout, ARequestThatCannotBeSentChangesNothing) {
  LoggerLink link;
  ASSERT_EQ(link.OpenLoggerPort("COM 5"), LinkFailure);
  const auto before = OldRecord();
  auto record = OldRecord();
  EXPECT_EQ(RunReadout(*record, link, {}), ReadoutOutcome::LinkFailed);
  EXPECT_EQ(ChangedFields(*before, *record), std::vector<std::string>{"LastReadoutCompleted"});
}

TEST(Exchanges, InputLeftWaitingByAnEarlierExchangeIsNotTakenAsTheAnswer) {
  SimulatedLine line;
  ReadoutRecord record;
  line.Logger.SetFaults(sim::Faults{.WrongSum = true});
  ASSERT_EQ(RunReadout(record, line.Link, {}), ReadoutOutcome::LinkFailed);
  // The battery bytes after the refused sum stay queued; the link itself drops nothing.
  std::uint8_t batteryHigh = 0;
  EXPECT_EQ(line.Link.ReceiveByte(batteryHigh), LinkOk);
  EXPECT_EQ(batteryHigh, 1);
  std::this_thread::sleep_for(50ms);  // the low byte arrives and waits

  line.Logger.SetFaults({});
  EXPECT_EQ(RunSettingsUpload(line.Link, LoggerSettings{{true}, false, 15, 100, 200}),
            UploadOutcome::Sent);
  EXPECT_EQ(UploadReply, SetupReady);

  line.Logger.SetCampaign(SmallCampaign());
  line.Logger.SetFaults(sim::Faults{.WrongSum = true});
  ASSERT_EQ(RunReadout(record, line.Link, {}), ReadoutOutcome::LinkFailed);
  std::this_thread::sleep_for(50ms);  // both battery bytes arrive and wait
  line.Logger.SetFaults({});
  EXPECT_EQ(RunReadout(record, line.Link, {}), ReadoutOutcome::Completed);
}

const LoggerSettings WorkedSettings{{true, false, true, false}, true, 15, 12203407, 12203430};
const Bytes WorkedFrame = {186, 53, 143, 186, 53, 166, 0, 15, 21, 3, 55};

// Progress that asks the exchange to stop once the block's byte number `byte` has come; counts the
// block bytes seen.
struct StopAtBlockByte {
  StopAtBlockByte(StopRequest& stop, int byte)
      : Progress{{}, [this, &stop, byte](int) {
                   if (++Seen == byte) stop.Request();
                 }} {}
  StopAtBlockByte(const StopAtBlockByte&) = delete;
  StopAtBlockByte& operator=(const StopAtBlockByte&) = delete;
  int Seen = 0;
  ReadoutProgress Progress;
};

TEST(Exchanges, AStopRequestEndsTheReadoutBeforeTheNextBlockByteAndLeavesItIncomplete) {
  SimulatedLine line(CoarseCampaign(300), {}, 2ms);
  auto record = OldRecord();
  StopRequest stop;
  StopAtBlockByte stopAt10(stop, 10);
  EXPECT_EQ(RunReadout(*record, line.Link, stopAt10.Progress, {&stop, {}}), ReadoutOutcome::Cancelled);
  EXPECT_EQ(stopAt10.Seen, 10);
  EXPECT_EQ(record->BytesReceived, 10);
  EXPECT_EQ(record->RunningSum, 70u);
  EXPECT_EQ(record->SampleBlock[9], 7);
  EXPECT_EQ(record->SampleBlock[10], Old);
  EXPECT_FALSE(record->LastReadoutCompleted);
}

TEST(Exchanges, AStopRequestedBeforehandSendsNoRequest) {
  SimulatedLine line;
  ReadoutRecord record;
  StopRequest stop;
  stop.Request();
  EXPECT_EQ(RunReadout(record, line.Link, {}, {&stop, {}}), ReadoutOutcome::Cancelled);
  EXPECT_EQ(RunSettingsUpload(line.Link, WorkedSettings, {&stop, {}}), UploadOutcome::Cancelled);
  std::this_thread::sleep_for(50ms);
  EXPECT_TRUE(line.Logger.ReceivedBytes().empty());
}

// After a read-out given up part-way the logger goes on sending its block; the next exchange, of
// either kind, waits until the line is quiet and then succeeds. On a quiet line there is no wait. The
// wait says how long the rest of the answer takes at the logger's pace (20 of 300 block bytes read:
// 285 bytes at 29.3 ms, 8.35 s), or the longest answer's time where the link does not know the rest.
TEST(Exchanges, TheExchangeAfterACancelledReadoutWaitsOutTheRestOfTheBlockAndSucceeds) {
  struct Case {
    bool nextIsUpload;
    bool restKnown;
    int firstFigure;
  };
  for (const Case c : {Case{false, true, 9}, Case{true, true, 9}, Case{false, false, 481}}) {
    SCOPED_TRACE(std::string(c.nextIsUpload ? "upload" : "read-out") + (c.restKnown ? "" : ", rest unknown"));
    SimulatedLine line(CoarseCampaign(300), {}, 3ms);
    LoggerLink& link = line.Link;
    auto record = std::make_unique<ReadoutRecord>();
    std::vector<int> busy;
    const ExchangeWatch watchBusy{nullptr, [&](int secondsLeft) { busy.push_back(secondsLeft); }};

    ASSERT_EQ(RunReadout(*record, link, {}, watchBusy), ReadoutOutcome::Completed);
    EXPECT_TRUE(busy.empty());

    StopRequest stop;
    StopAtBlockByte stopAt20(stop, 20);
    ASSERT_EQ(RunReadout(*record, link, stopAt20.Progress, {&stop, {}}), ReadoutOutcome::Cancelled);
    if (!c.restKnown) (void)link.TakeUnfinishedAnswer();
    const auto upload = c.nextIsUpload ? RunSettingsUpload(link, WorkedSettings, watchBusy) : UploadOutcome::Sent;
    const auto readout = c.nextIsUpload ? ReadoutOutcome::Completed : RunReadout(*record, link, {}, watchBusy);

    // A logger sends without a pause; a simulated one held up by a busy machine may not.
    if (line.Logger.LongestLateness() >= SendingProbe - 3ms) {
      GTEST_SKIP() << "the simulated logger was held up for "
                   << std::chrono::duration_cast<std::chrono::milliseconds>(line.Logger.LongestLateness()).count()
                   << " ms, a pause no logger makes";
    }
    EXPECT_EQ(upload, UploadOutcome::Sent);
    EXPECT_EQ(readout, ReadoutOutcome::Completed);
    if (!c.nextIsUpload) {
      EXPECT_EQ(record->BytesReceived, 300);
    }
    ASSERT_FALSE(busy.empty());
    EXPECT_EQ(busy.front(), c.firstFigure);
    EXPECT_FALSE(link.TakeUnfinishedAnswer()) << "the rest is told once";
  }
}

TEST(Exchanges, AStopRequestEndsTheWaitForAQuietLineWithNothingSent) {
  SimulatedLine line(CoarseCampaign(300), {}, 3ms);
  auto record = std::make_unique<ReadoutRecord>();
  StopRequest stop;
  StopAtBlockByte stopAt5(stop, 5);
  ASSERT_EQ(RunReadout(*record, line.Link, stopAt5.Progress, {&stop, {}}), ReadoutOutcome::Cancelled);
  stop.Clear();
  const ExchangeWatch stopWhileBusy{&stop, [&](int) { stop.Request(); }};
  EXPECT_EQ(RunSettingsUpload(line.Link, WorkedSettings, stopWhileBusy), UploadOutcome::Cancelled);
  EXPECT_EQ(line.Logger.ReceivedBytes(), Bytes{ReadoutRequest});
}



TEST(Upload, ReadyLoggerGetsTheRequestAndTheWholeFrameWithAPauseAfterEachByte) {
  SimulatedLine line;
  const auto start = Clock::now();
  EXPECT_EQ(RunSettingsUpload(line.Link, WorkedSettings), UploadOutcome::Sent);
  EXPECT_GE(Clock::now() - start, 12 * 30ms);
  EXPECT_EQ(UploadReply, SetupReady);
  EXPECT_EQ(ReceivedOnceThere(line.Logger, 1 + WorkedFrame.size()), Concat({{SetupRequest}, WorkedFrame}));
  const auto frames = line.Logger.ReceivedFrames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_TRUE(frames[0].SumMatches);
}

TEST(Upload, AnyAnswerButReadySendsOnlyTheRequest) {
  struct Case {
    std::uint8_t answer;
    UploadOutcome outcome;
  };
  const Case cases[] = {{13, UploadOutcome::NotReadOut},
                        {0, UploadOutcome::WrongReply},
                        {78, UploadOutcome::WrongReply},
                        {109, UploadOutcome::WrongReply}};
  for (const Case& c : cases) {
    SimulatedLine line(SmallCampaign(), sim::Faults{.UploadReply = c.answer});
    EXPECT_EQ(RunSettingsUpload(line.Link, WorkedSettings), c.outcome) << int{c.answer};
    EXPECT_EQ(UploadReply, c.answer);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(line.Logger.ReceivedBytes(), Bytes{SetupRequest}) << int{c.answer};
  }
}

TEST(Upload, SilentLoggerFailsAfterOneWaitAndKeepsTheEarlierAnswer) {
  SimulatedLine line(SmallCampaign(), sim::Faults{.Silent = true});
  UploadReply = 13;
  const auto start = Clock::now();
  EXPECT_EQ(RunSettingsUpload(line.Link, WorkedSettings), UploadOutcome::LinkFailed);
  EXPECT_GE(Clock::now() - start, 600ms);
  EXPECT_EQ(UploadReply, 13);
  EXPECT_EQ(line.Logger.ReceivedBytes(), Bytes{SetupRequest});
}

TEST(Upload, ARequestThatCannotBeSentReceivesNothing) {
  LoggerLink link;
  ASSERT_EQ(link.OpenLoggerPort(""), LinkFailure);
  UploadReply = 13;
  EXPECT_EQ(RunSettingsUpload(link, WorkedSettings), UploadOutcome::LinkFailed);
  EXPECT_EQ(UploadReply, 13);
}

// The real calls, except that every write from the given one on fails.
class WritesFailFrom final : public testsupport::SystemSerialCalls {
public:
  explicit WritesFailFrom(int failingWrite) : failingWrite_(failingWrite) {}
  bool WriteByte(platform::SerialHandle h, std::uint8_t b) override {
    return ++writes_ < failingWrite_ && SystemSerialCalls::WriteByte(h, b);
  }

private:
  int failingWrite_;
  int writes_ = 0;
};

TEST(Upload, AFailedFrameByteEndsTheUploadWithTheBytesBeforeIt) {
  sim::Simulator logger;
  logger.Start();
  // Write 6 is frame byte 5: the request and frame bytes 1 to 4 go out.
  LoggerLink link(std::make_unique<WritesFailFrom>(6));
  ASSERT_EQ(link.OpenLoggerDevice(logger.SlavePath()), LinkOk);
  EXPECT_EQ(RunSettingsUpload(link, WorkedSettings), UploadOutcome::LinkFailed);
  EXPECT_EQ(ReceivedOnceThere(logger, 5), (Bytes{SetupRequest, 186, 53, 143, 186}));
  EXPECT_TRUE(logger.ReceivedFrames().empty());
}

}  // namespace
}  // namespace logger
