#pragma once
// A simulated logger on a pseudo-terminal: it answers read-out and setup requests like the real one,
// with faults on demand. Tests run it in-process; logger-sim wraps it as a program.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "logger/Encodings.h"
#include "logger/SettingsUpload.h"

namespace sim {

// What the logger holds and reports in a read-out.
struct Campaign {
  std::uint8_t Mode = 0;          // sensor bits and the coarse bit, as uploaded
  bool Fault = false;             // sets bit 64 of the header's mode byte
  logger::MinuteStamp Start = 0;
  std::uint16_t Interval = 0;
  std::uint16_t Samples = 0;      // all sensors together
  std::vector<std::uint8_t> Block;  // the sample bytes; empty: plausible readings are generated
  std::uint16_t Battery = 356;    // raw battery value
};

// Faults on demand; each applies to every exchange until changed.
struct Faults {
  std::optional<std::uint8_t> ReadoutReply{};     // answer to request 28 instead of 76
  std::optional<std::uint8_t> UploadReply{};      // answer to request 44 instead of 77
  bool Silent = false;                          // answer nothing at all
  std::optional<std::size_t> SilentAfterBlockBytes{};  // stop after k block bytes
  // Close the line after k block bytes. A pseudo-terminal cannot be opened again at the same path,
  // so the simulator serves nothing more after a hang-up.
  std::optional<std::size_t> HangUpAfterBlockBytes{};
  bool WrongSum = false;                        // send a sum one higher than the true one
  bool OversizedHeader = false;                 // announce more than 16384 block bytes
};

// A settings frame the simulator received, with its verdict.
struct ReceivedFrame {
  logger::SettingsFrame Bytes{};
  bool SumMatches = false;
};

class Simulator {
public:
  // Opens the pseudo-terminal at once; serving starts with Start().
  explicit Simulator(Campaign campaign = DemoCampaign(), Faults faults = {},
                     std::chrono::microseconds pacePerByte = {});
  ~Simulator();  // stops serving and closes the pseudo-terminal
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  [[nodiscard]] const std::string& SlavePath() const;
  void Start();  // serves requests on a thread of its own until Stop()
  void Stop();

  void SetCampaign(Campaign campaign);
  void SetFaults(Faults faults);
  void SetPace(std::chrono::microseconds pacePerByte);

  [[nodiscard]] Campaign CurrentCampaign() const;
  [[nodiscard]] std::vector<ReceivedFrame> ReceivedFrames() const;
  // Every byte the PC side sent, in order.
  [[nodiscard]] std::vector<std::uint8_t> ReceivedBytes() const;
  // How long the last complete read-out answer took to send, from the reply byte to the last battery
  // byte. Paced, each byte goes out one pace after the one before it, the reply one pace after the
  // request, as on a wire where a byte takes that long to arrive.
  [[nodiscard]] std::chrono::nanoseconds LastReadoutSendTime() const;
  // The most a paced byte went out after its due time: a machine that holds the serving thread up
  // makes a gap in the answer that a logger never makes.
  [[nodiscard]] std::chrono::nanoseconds LongestLateness() const;
  // Whether a hang-up fault has closed the line for good.
  [[nodiscard]] bool HasHungUp() const;
  // Called on the serving thread after each settings frame, good or bad.
  void SetFrameObserver(std::function<void(const ReceivedFrame&)> observer);

  // The campaign logger-sim serves when started without arguments.
  [[nodiscard]] static Campaign DemoCampaign();
  // The bytes a read-out of this campaign answers after the reply: header, block, sum, battery.
  [[nodiscard]] static std::vector<std::uint8_t> ReadoutAnswer(const Campaign& campaign);

private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace sim
