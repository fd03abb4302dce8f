// logger-sim: plays the logger on a pseudo-terminal until SIGINT or SIGTERM. The first line of
// standard output is the path the PC side opens; each settings frame received follows as one line.

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tools/logger-sim/CampaignText.h"
#include "tools/logger-sim/Simulator.h"
#include "tools/options/ExitStatus.h"
#include "tools/options/OptionTable.h"

namespace {

// The options in the order of the help, in three groups.
constexpr options::Option OptionTable[] = {
    {"--link", "PATH", "also make PATH a symbolic link to the terminal (removed at the end)"},
    {"--pace", "MS", "milliseconds per sent byte, e.g. 29.3 or 8.33 (default 0: as fast as possible)"},

    {"--mode", "N", "the mode byte as a number (sensor bits 1,2,4,8, coarse 16)"},
    {"--sensors", "LIST", "the sensors recorded, e.g. 1,3"},
    {"--coarse", {}, "coarse resolution (one byte per sample)"},
    {"--fault", {}, "report a fault of the logger (header bit 64)"},
    {"--start", "\"YYYY-MM-DD HH:MM\"", "time of the first measurement"},
    {"--stamp", "N", "time of the first measurement as minutes since 2001-01-01 00:00"},
    {"--interval", "N", "minutes between measurements"},
    {"--samples", "N", "number of samples, all sensors together (default: 96 rows)"},
    {"--battery", "N", "raw battery value (356 is 88 %)"},

    {"--readout-reply", "N", "answer the read-out request with N instead of 76 (and send nothing more)"},
    {"--upload-reply", "N", "answer the setup request with N instead of 77 (13: not read out)"},
    {"--silent", {}, "answer nothing"},
    {"--silent-after", "K", "fall silent after K sample bytes"},
    {"--hang-up-after", "K", "close the line after K sample bytes; a closed terminal cannot be\n"
                             "opened again, so the program then ends (and removes its link)"},
    {"--wrong-sum", {}, "send a block sum one higher than the true one"},
    {"--oversized-header", {}, "announce more than 16384 sample bytes and send nothing after the header"},

    {"--help", {}, "show this text"},
};
// The three group sizes plus the rest must cover the table: 2 + 9 + 7 = 18, and the last subspan
// takes whatever follows, here only --help. If an option is added without raising its group's
// count, it slides under the next heading.
constexpr std::size_t LineOptions = 2, CampaignOptions = 9, FaultOptions = 7;
// Passed to every OptionLines call so that all four groups lay out their help texts alike.
constexpr std::size_t HelpColumn = 25;

// The help is cut from the one table by the group counts, so the headings stay correct only while
// the table keeps its group order.
std::string Usage() {
  const options::OptionTable table = OptionTable;
  return "Usage: logger-sim [OPTION]...\n"
         "Plays the logger on a pseudo-terminal. Prints the terminal's path as the first line, then one line\n"
         "per settings frame received. Runs until SIGINT or SIGTERM. Without options it serves a demo campaign.\n"
         "\nLine:\n" +
         options::OptionLines(table.subspan(0, LineOptions), HelpColumn) +
         "\nCampaign (what a read-out reports; an upload replaces it):\n" +
         options::OptionLines(table.subspan(LineOptions, CampaignOptions), HelpColumn) + "\nFaults:\n" +
         options::OptionLines(table.subspan(LineOptions + CampaignOptions, FaultOptions), HelpColumn) + "\n" +
         options::OptionLines(table.subspan(LineOptions + CampaignOptions + FaultOptions), HelpColumn);
}

// The defaults are the demo campaign. SamplesGiven tells ParseOptions whether to keep --samples or
// derive 96 rows from the final mode byte.
struct Options {
  sim::Campaign Campaign = sim::Simulator::DemoCampaign();
  sim::Faults Faults;
  std::chrono::microseconds Pace{};
  std::string LinkPath;
  bool SamplesGiven = false;
};

// Never returns: it prints the message and the hint to stderr and exits with the Usage status (2).
[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "logger-sim: %s\nTry 'logger-sim --help'.\n", message.c_str());
  std::exit(options::Code(options::ExitStatus::Usage));
}

// The option name arrives without its dashes. It rejects overflow (errno set by strtoll), empty
// text, trailing characters and values outside low..high, so "12x" fails because end stops at 'x'.
long long NumberArg(const char* option, const char* text, long long low, long long high) {
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || value < low || value > high) {
    Fail(std::string("--") + option + " wants a whole number from " + std::to_string(low) + " to " +
         std::to_string(high) + ", not '" + text + "'");
  }
  return value;
}

// Each digit 1 to 4 adds its sensor bit and commas are skipped, so "1,3" and "13" both give
// sensors 1 and 3. Repeats are harmless, and an empty list or bare commas yields 0.
std::uint8_t SensorBitsOf(const char* text) {
  std::uint8_t bits = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c >= '1' && *c <= '4') {
      bits = static_cast<std::uint8_t>(bits | logger::SensorBit(*c - '0'));
    } else if (*c != ',') {
      Fail(std::string("--sensors wants numbers 1 to 4 separated by commas, not '") + text + "'");
    }
  }
  return bits;
}

// Counts only sensors 1 to 4; the coarse, fault and other bits of the mode do not count.
int SensorCountOf(std::uint8_t mode) {
  int count = 0;
  for (int sensor = 1; sensor <= 4; ++sensor) count += (mode & logger::SensorBit(sensor)) != 0 ? 1 : 0;
  return count;
}

// Unknown options, disallowed values and missing values all share the generic message after the
// switch.
std::string MessageOf(const options::ParseError& error) {
  switch (error.Kind) {
    case options::ErrorKind::GivenTwice: return error.Argument + " given twice";
    case options::ErrorKind::UnexpectedOperand: return "unexpected argument '" + error.Argument + "'";
    case options::ErrorKind::UnknownOption:
    case options::ErrorKind::ValueNotAllowed:
    case options::ErrorKind::ValueMissing: break;
  }
  return "unknown option or missing value: '" + error.Argument + "'";
}

// --help is handled right after the parse and before any value is checked, so it wins even over
// bad values. Options are applied in a fixed order, and the mode-dependent steps come last.
Options ParseOptions(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const options::ParsedArguments given = options::ParseArguments(args, OptionTable);
  if (given.Error) Fail(MessageOf(*given.Error));
  if (given.Has("--help")) {
    std::fputs(Usage().c_str(), stdout);
    std::exit(options::Code(options::ExitStatus::Done));
  }
  // option + 2 skips the leading "--", which NumberArg puts back in its message.
  auto number = [&given](const char* option, long long low, long long high) {
    return NumberArg(option + 2, given.Value(option).c_str(), low, high);
  };

  Options o;
  o.LinkPath = given.Value("--link");
  // !(ms >= 0) also rejects NaN. The milliseconds are rounded to whole microseconds: 29.3 gives
  // 29300 µs and 8.33 gives 8330 µs.
  if (given.Has("--pace")) {
    const char* text = given.Value("--pace").c_str();
    char* end = nullptr;
    const double ms = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(ms >= 0) || ms > 60000) {
      Fail(std::string("--pace wants milliseconds from 0 to 60000, not '") + text + "'");
    }
    o.Pace = std::chrono::microseconds(std::llround(ms * 1000.0));
  }
  if (given.Has("--mode")) o.Campaign.Mode = static_cast<std::uint8_t>(number("--mode", 0, 255));
  std::optional<std::uint8_t> sensorBits;
  if (given.Has("--sensors")) sensorBits = SensorBitsOf(given.Value("--sensors").c_str());
  const bool coarse = given.Has("--coarse");
  // --fault can only set the flag; a fault already in the demo campaign stays.
  o.Campaign.Fault = o.Campaign.Fault || given.Has("--fault");
  if (given.Has("--start")) {
    const auto stamp = sim::ParseStampText(given.Value("--start"));
    if (!stamp) Fail("--start wants \"YYYY-MM-DD HH:MM\" from 2001 on, not '" + given.Value("--start") + "'");
    o.Campaign.Start = *stamp;
  }
  // --stamp is applied after --start, so when both are given, --stamp wins.
  if (given.Has("--stamp")) o.Campaign.Start = static_cast<logger::MinuteStamp>(number("--stamp", 0, 16777215));
  if (given.Has("--interval")) o.Campaign.Interval = static_cast<std::uint16_t>(number("--interval", 0, 65535));
  if (given.Has("--samples")) {
    o.Campaign.Samples = static_cast<std::uint16_t>(number("--samples", 0, 65535));
    o.SamplesGiven = true;
  }
  if (given.Has("--battery")) o.Campaign.Battery = static_cast<std::uint16_t>(number("--battery", 0, 65535));
  if (given.Has("--readout-reply")) {
    o.Faults.ReadoutReply = static_cast<std::uint8_t>(number("--readout-reply", 0, 255));
  }
  if (given.Has("--upload-reply")) o.Faults.UploadReply = static_cast<std::uint8_t>(number("--upload-reply", 0, 255));
  o.Faults.Silent = given.Has("--silent");
  // Caps K at the largest int even though the fields are size_t.
  constexpr long long most = std::numeric_limits<int>::max();
  if (given.Has("--silent-after")) {
    o.Faults.SilentAfterBlockBytes = static_cast<std::size_t>(number("--silent-after", 0, most));
  }
  if (given.Has("--hang-up-after")) {
    o.Faults.HangUpAfterBlockBytes = static_cast<std::size_t>(number("--hang-up-after", 0, most));
  }
  o.Faults.WrongSum = given.Has("--wrong-sum");
  o.Faults.OversizedHeader = given.Has("--oversized-header");

  // --sensors and --coarse refine the mode byte, whether it came from --mode or from the demo.
  if (sensorBits) o.Campaign.Mode = static_cast<std::uint8_t>((o.Campaign.Mode & ~15) | *sensorBits);
  // Applied after --mode and --sensors, so coarse is added to whichever mode byte resulted.
  if (coarse) o.Campaign.Mode = static_cast<std::uint8_t>(o.Campaign.Mode | logger::ModeBits::Coarse);
  // Uses the final mode byte: sensors 1 and 3 give 96 × 2 = 192 samples, and a mode with no sensor
  // bits gives 0.
  if (!o.SamplesGiven) o.Campaign.Samples = static_cast<std::uint16_t>(96 * SensorCountOf(o.Campaign.Mode));
  return o;
}

// A symbolic link to the terminal for the life of the program; an older link at the path is replaced,
// anything else there is left alone.
class TerminalLink {
public:
  // An empty path means no link. Only an existing symbolic link is removed, so a regular file or
  // directory at the path makes symlink fail and the constructor throw.
  TerminalLink(std::string path, const std::string& target) : path_(std::move(path)) {
    if (path_.empty()) return;
    struct stat st {};
    if (::lstat(path_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) ::unlink(path_.c_str());
    if (::symlink(target.c_str(), path_.c_str()) != 0) {
      throw std::runtime_error("logger-sim: cannot link " + path_ + ": " + std::strerror(errno));
    }
  }
  // Removes the link when the program ends normally or leaves the try block through an exception.
  ~TerminalLink() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TerminalLink(const TerminalLink&) = delete;
  TerminalLink& operator=(const TerminalLink&) = delete;

private:
  std::string path_;
};

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);

  // The serving thread inherits this mask, so the signals reach only the wait below.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // This must happen before the Simulator starts its thread. Otherwise the thread could keep the
  // signals unblocked and take one, whose default action ends the whole process without running
  // the cleanup below.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  // The link is declared after the simulator, so it is removed first. The terminal it points to is
  // closed only afterwards, by the simulator's destructor.
  try {
    sim::Simulator simulator(options.Campaign, options.Faults, options.Pace);
    const TerminalLink link(options.LinkPath, simulator.SlavePath());
    // Printed only after the link exists, so a reader of the first line can open either path at
    // once.
    std::printf("%s\n", simulator.SlavePath().c_str());
    std::fflush(stdout);

    // Set before Start so that no frame goes unreported. The lambda runs on the serving thread,
    // and main never touches stdout concurrently after this.
    simulator.SetFrameObserver([](const sim::ReceivedFrame& frame) {
      std::printf("%s\n", sim::DescribeFrame(frame.Bytes).c_str());
      std::fflush(stdout);
    });
    simulator.Start();

    // Wake now and then to notice a hang-up fault, after which there is nothing left to serve.
    const timespec tick{0, 200'000'000};
    // sigtimedwait returns -1 on each 200 ms timeout (or interruption) and a signal number once
    // SIGINT or SIGTERM is pending, which ends the loop.
    while (sigtimedwait(&stopSignals, nullptr, &tick) < 0) {
      if (simulator.HasHungUp()) {
        std::fprintf(stderr, "logger-sim: the line was hung up as asked; nothing more is served\n");
        break;
      }
    }
    // Stop is reached both after a signal and after a hang-up. The link and the simulator are then
    // destroyed as the block ends.
    simulator.Stop();
  } catch (const std::exception& e) {
    // Reached when the terminal or the link cannot be set up, among other failures; the message is
    // printed as is, and the exit status is Unexpected (1).
    std::fprintf(stderr, "%s\n", e.what());
    return options::Code(options::ExitStatus::Unexpected);
  }
  return 0;
}
