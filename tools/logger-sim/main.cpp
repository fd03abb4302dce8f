// logger-sim: plays the logger on a pseudo-terminal until SIGINT or SIGTERM. The first line of
// standard output is the path the PC side opens; each settings frame received follows as one line.

#include <getopt.h>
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

#include "tools/logger-sim/CampaignText.h"
#include "tools/logger-sim/Simulator.h"

namespace {

constexpr const char* Usage = R"(Usage: logger-sim [OPTION]...
Plays the logger on a pseudo-terminal. Prints the terminal's path as the first line, then one line
per settings frame received. Runs until SIGINT or SIGTERM. Without options it serves a demo campaign.

Line:
  --link PATH            also make PATH a symbolic link to the terminal (removed at the end)
  --pace MS              milliseconds per sent byte, e.g. 29.3 or 8.33 (default 0: as fast as possible)

Campaign (what a read-out reports; an upload replaces it):
  --mode N               the mode byte as a number (sensor bits 1,2,4,8, coarse 16)
  --sensors LIST         the sensors recorded, e.g. 1,3
  --coarse               coarse resolution (one byte per sample)
  --fault                report a fault of the logger (header bit 64)
  --start "YYYY-MM-DD HH:MM"  time of the first measurement
  --stamp N              time of the first measurement as minutes since 2001-01-01 00:00
  --interval N           minutes between measurements
  --samples N            number of samples, all sensors together (default: 96 rows)
  --battery N            raw battery value (356 is 88 %)

Faults:
  --readout-reply N      answer the read-out request with N instead of 76 (and send nothing more)
  --upload-reply N       answer the setup request with N instead of 77 (13: not read out)
  --silent               answer nothing
  --silent-after K       fall silent after K sample bytes
  --hang-up-after K      close the line after K sample bytes; a closed terminal cannot be
                         opened again, so the program then ends (and removes its link)
  --wrong-sum            send a block sum one higher than the true one
  --oversized-header     announce more than 16384 sample bytes and send nothing after the header

  --help                 show this text
)";

struct Options {
  sim::Campaign Campaign = sim::Simulator::DemoCampaign();
  sim::Faults Faults;
  std::chrono::microseconds Pace{};
  std::string LinkPath;
  bool SamplesGiven = false;
};

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "logger-sim: %s\nTry 'logger-sim --help'.\n", message.c_str());
  std::exit(2);
}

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

int SensorCountOf(std::uint8_t mode) {
  int count = 0;
  for (int sensor = 1; sensor <= 4; ++sensor) count += (mode & logger::SensorBit(sensor)) != 0 ? 1 : 0;
  return count;
}

Options ParseOptions(int argc, char** argv) {
  enum : int {
    Link = 1000, Pace, Mode, Sensors, Coarse, Fault, Start, Stamp, Interval, Samples, Battery,
    ReadoutReply, UploadReply, Silent, SilentAfter, HangUpAfter, WrongSum, Oversized, Help
  };
  static const option Table[] = {
      {"link", required_argument, nullptr, Link},
      {"pace", required_argument, nullptr, Pace},
      {"mode", required_argument, nullptr, Mode},
      {"sensors", required_argument, nullptr, Sensors},
      {"coarse", no_argument, nullptr, Coarse},
      {"fault", no_argument, nullptr, Fault},
      {"start", required_argument, nullptr, Start},
      {"stamp", required_argument, nullptr, Stamp},
      {"interval", required_argument, nullptr, Interval},
      {"samples", required_argument, nullptr, Samples},
      {"battery", required_argument, nullptr, Battery},
      {"readout-reply", required_argument, nullptr, ReadoutReply},
      {"upload-reply", required_argument, nullptr, UploadReply},
      {"silent", no_argument, nullptr, Silent},
      {"silent-after", required_argument, nullptr, SilentAfter},
      {"hang-up-after", required_argument, nullptr, HangUpAfter},
      {"wrong-sum", no_argument, nullptr, WrongSum},
      {"oversized-header", no_argument, nullptr, Oversized},
      {"help", no_argument, nullptr, Help},
      {nullptr, 0, nullptr, 0}};

  Options o;
  std::optional<std::uint8_t> sensorBits;
  bool coarse = false;
  opterr = 0;
  int opt = 0;
  while ((opt = getopt_long(argc, argv, "", Table, nullptr)) != -1) {
    switch (opt) {
      case Link: o.LinkPath = optarg; break;
      case Pace: {
        char* end = nullptr;
        const double ms = std::strtod(optarg, &end);
        if (end == optarg || *end != '\0' || !(ms >= 0) || ms > 60000) {
          Fail(std::string("--pace wants milliseconds from 0 to 60000, not '") + optarg + "'");
        }
        o.Pace = std::chrono::microseconds(std::llround(ms * 1000.0));
        break;
      }
      case Mode: o.Campaign.Mode = static_cast<std::uint8_t>(NumberArg("mode", optarg, 0, 255)); break;
      case Sensors: sensorBits = SensorBitsOf(optarg); break;
      case Coarse: coarse = true; break;
      case Fault: o.Campaign.Fault = true; break;
      case Start: {
        const auto stamp = sim::ParseStampText(optarg);
        if (!stamp) Fail(std::string("--start wants \"YYYY-MM-DD HH:MM\" from 2001 on, not '") + optarg + "'");
        o.Campaign.Start = *stamp;
        break;
      }
      case Stamp:
        o.Campaign.Start = static_cast<logger::MinuteStamp>(NumberArg("stamp", optarg, 0, 16777215));
        break;
      case Interval:
        o.Campaign.Interval = static_cast<std::uint16_t>(NumberArg("interval", optarg, 0, 65535));
        break;
      case Samples:
        o.Campaign.Samples = static_cast<std::uint16_t>(NumberArg("samples", optarg, 0, 65535));
        o.SamplesGiven = true;
        break;
      case Battery:
        o.Campaign.Battery = static_cast<std::uint16_t>(NumberArg("battery", optarg, 0, 65535));
        break;
      case ReadoutReply:
        o.Faults.ReadoutReply = static_cast<std::uint8_t>(NumberArg("readout-reply", optarg, 0, 255));
        break;
      case UploadReply:
        o.Faults.UploadReply = static_cast<std::uint8_t>(NumberArg("upload-reply", optarg, 0, 255));
        break;
      case Silent: o.Faults.Silent = true; break;
      case SilentAfter:
        o.Faults.SilentAfterBlockBytes =
            static_cast<std::size_t>(NumberArg("silent-after", optarg, 0, std::numeric_limits<int>::max()));
        break;
      case HangUpAfter:
        o.Faults.HangUpAfterBlockBytes =
            static_cast<std::size_t>(NumberArg("hang-up-after", optarg, 0, std::numeric_limits<int>::max()));
        break;
      case WrongSum: o.Faults.WrongSum = true; break;
      case Oversized: o.Faults.OversizedHeader = true; break;
      case Help:
        std::fputs(Usage, stdout);
        std::exit(0);
      default:
        Fail(std::string("unknown option or missing value: '") + argv[optind - 1] + "'");
    }
  }
  if (optind < argc) Fail(std::string("unexpected argument '") + argv[optind] + "'");

  // --sensors and --coarse refine the mode byte, whether it came from --mode or from the demo.
  if (sensorBits) o.Campaign.Mode = static_cast<std::uint8_t>((o.Campaign.Mode & ~15) | *sensorBits);
  if (coarse) o.Campaign.Mode = static_cast<std::uint8_t>(o.Campaign.Mode | logger::ModeBits::Coarse);
  if (!o.SamplesGiven) o.Campaign.Samples = static_cast<std::uint16_t>(96 * SensorCountOf(o.Campaign.Mode));
  return o;
}

// A symbolic link to the terminal for the life of the program; an older link at the path is replaced,
// anything else there is left alone.
class TerminalLink {
public:
  TerminalLink(std::string path, const std::string& target) : path_(std::move(path)) {
    if (path_.empty()) return;
    struct stat st {};
    if (::lstat(path_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) ::unlink(path_.c_str());
    if (::symlink(target.c_str(), path_.c_str()) != 0) {
      throw std::runtime_error("logger-sim: cannot link " + path_ + ": " + std::strerror(errno));
    }
  }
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
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  try {
    sim::Simulator simulator(options.Campaign, options.Faults, options.Pace);
    const TerminalLink link(options.LinkPath, simulator.SlavePath());
    std::printf("%s\n", simulator.SlavePath().c_str());
    std::fflush(stdout);

    simulator.SetFrameObserver([](const sim::ReceivedFrame& frame) {
      std::printf("%s\n", sim::DescribeFrame(frame.Bytes).c_str());
      std::fflush(stdout);
    });
    simulator.Start();

    // Wake now and then to notice a hang-up fault, after which there is nothing left to serve.
    const timespec tick{0, 200'000'000};
    while (sigtimedwait(&stopSignals, nullptr, &tick) < 0) {
      if (simulator.HasHungUp()) {
        std::fprintf(stderr, "logger-sim: the line was hung up as asked; nothing more is served\n");
        break;
      }
    }
    simulator.Stop();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
