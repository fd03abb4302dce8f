#include "tools/cli/Options.h"

#include <charconv>
#include <map>

#include "platform/clock/DateTime.h"
#include "tools/cli/ExitStatus.h"

namespace cli {

const char* const GeneralHelp = R"(Usage: terramigraph-cli COMMAND [OPTION]...
The logger's two jobs without a window, and where the ports lead.

Commands:
  readout   read everything the logger holds and save it as an export file
  setup     check new settings as the settings window does and send them to the logger
  ports     show the device each of "COM 1" to "COM 4" names, and the serial devices present

'terramigraph-cli COMMAND --help' shows the options of a command.

Ports: "COM n" names, first match wins,
  1. the device in the environment variable TERRGR_COMn, when set and not empty;
  2. the line "COM n = DEVICE" of the port file $XDG_CONFIG_HOME/terramigraph/ports.conf
     (~/.config/terramigraph/ports.conf by default; '#' starts a comment line);
  3. the n-th serial device present: USB and ACM adapters first, in the order of their
     /dev/serial/by-id/ names, then the board's serial ports that have hardware behind them.
A system console (the kernel's console, /dev/console, /dev/tty, virtual terminals) is never
opened.
Opening a serial device needs read and write permission, usually membership of the group
dialout: sudo usermod -aG dialout $USER, then log in again.
)";

const char* const ReadoutHelp = R"(Usage: terramigraph-cli readout (--port "COM n" | --device PATH) --out FILE [--force]
Reads the logger out and saves the read-out as an export file (TAB-separated, CR line ends).
Progress goes to standard error, the battery charge and the logger's fault notice to standard
output, then the file's path and that of the read-out's entry in the journal of read-outs
($XDG_DATA_HOME/terramigraph/cteni). No file is written unless the read-out completed and at least
one sensor was recorded.

  --port TEXT     "COM 1" to "COM 4", mapped as in the program's port box (see --help)
  --device PATH   the serial device itself, e.g. /dev/ttyUSB0
  --out FILE      the export file to write
  --force         replace FILE when it exists (refused otherwise); a write-protected file, a
                  folder, a FIFO or a device is never replaced
  --help          show this text
The file appears whole or not at all: it is written beside FILE first and then takes its name.
)";

const char* const SetupHelp = R"(Usage: terramigraph-cli setup (--port "COM n" | --device PATH) --sensors LIST --interval N
                            --start "YYYY-MM-DD HH:MM" [--resolution TEXT]
Checks the settings as the settings window does, in its order and with its messages, then sends
them to the logger with the PC's current time.

  --port TEXT         "COM 1" to "COM 4", mapped as in the program's port box (see --help)
  --device PATH       the serial device itself, e.g. /dev/ttyUSB0
  --sensors LIST      the sensors to record, e.g. 1,3 (an empty text chooses none)
  --resolution TEXT   "0,2%" for 0.2 % steps; any other text means 0.1 % (default "0,1%")
  --interval N        minutes between measurements, 1 to 29999; also $3C, 0x3C (hexadecimal)
  --start TIME        first measurement, "YYYY-MM-DD HH:MM", 2001-01-01 to 2030-12-31; at least
                      two minutes after the PC's clock
  --help              show this text
)";

const char* const PortsHelp = R"(Usage: terramigraph-cli ports [--json]
Shows "COM 1" to "COM 4": the device each names, where that came from (environment, port file
and its line, automatic) and what the system says of the device without opening it: the USB
adapter's maker, product and serial number, the programs that hold it open, a missing permission
and how to get it. Then the serial devices present that no COM number reaches, and each bad line
of the port file. Opens no device. Exit status 0.

  --json   the same as one JSON object
  --help   show this text
)";

namespace {

// The options of one command: name -> whether it takes a value.
using OptionTable = std::map<std::string_view, bool>;

const OptionTable ReadoutOptionTable = {
    {"--port", true}, {"--device", true}, {"--out", true}, {"--force", false}, {"--help", false}};
const OptionTable PortsOptionTable = {{"--json", false}, {"--help", false}};
const OptionTable SetupOptionTable = {{"--port", true},       {"--device", true},   {"--sensors", true},
                                      {"--resolution", true}, {"--interval", true}, {"--start", true},
                                      {"--help", false}};

std::optional<int> WholeNumber(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || text.empty() || text[0] == '-' ||
      text[0] == '+') {
    return std::nullopt;
  }
  return value;
}

// Each option given at most once, with its value ("--opt value" or "--opt=value").
struct GivenOptions {
  std::map<std::string, std::string> Values;
  std::optional<UsageError> Error;

  [[nodiscard]] bool Has(const std::string& name) const { return Values.count(name) != 0; }
};

GivenOptions CollectOptions(const std::vector<std::string_view>& args, const OptionTable& table,
                            std::string_view command) {
  GivenOptions given;
  auto fail = [&](std::string message) {
    given.Error = UsageError{std::move(message), std::string(command)};
    return given;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::optional<std::string_view> inlineValue;
    if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      inlineValue = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
    }
    const auto option = table.find(arg);
    if (option == table.end()) return fail("unknown option '" + std::string(args[i]) + "'");
    const std::string name(arg);
    if (given.Has(name)) return fail(name + " given twice");
    if (!option->second) {
      if (inlineValue) return fail(name + " takes no value");
      given.Values[name] = "";
    } else if (inlineValue) {
      given.Values[name] = std::string(*inlineValue);
    } else if (i + 1 < args.size()) {
      given.Values[name] = std::string(args[++i]);
    } else {
      return fail(name + " wants a value");
    }
  }
  return given;
}

std::optional<UsageError> TakePort(const GivenOptions& given, PortSpec& port, std::string_view command) {
  const bool hasPort = given.Has("--port");
  const bool hasDevice = given.Has("--device");
  if (hasPort == hasDevice) {
    return UsageError{"give either --port or --device", std::string(command)};
  }
  if (hasPort) port.PortText = given.Values.at("--port");
  if (hasDevice) port.DevicePath = given.Values.at("--device");
  return std::nullopt;
}

Command ParseReadout(const std::vector<std::string_view>& args) {
  const auto given = CollectOptions(args, ReadoutOptionTable, "readout");
  if (given.Error) return *given.Error;
  if (given.Has("--help")) return HelpRequest{std::string(ReadoutHelp) + "\n" + ExitStatusHelp};
  ReadoutOptions options;
  if (auto error = TakePort(given, options.Port, "readout")) return *error;
  if (!given.Has("--out") || given.Values.at("--out").empty()) {
    return UsageError{"--out FILE is required", "readout"};
  }
  options.OutPath = given.Values.at("--out");
  options.Force = given.Has("--force");
  return options;
}

Command ParseSetup(const std::vector<std::string_view>& args) {
  const auto given = CollectOptions(args, SetupOptionTable, "setup");
  if (given.Error) return *given.Error;
  if (given.Has("--help")) return HelpRequest{std::string(SetupHelp) + "\n" + ExitStatusHelp};
  SetupOptions options;
  if (auto error = TakePort(given, options.Port, "setup")) return *error;
  for (const char* required : {"--sensors", "--interval", "--start"}) {
    if (!given.Has(required)) return UsageError{std::string(required) + " is required", "setup"};
  }
  const auto sensors = ParseSensorList(given.Values.at("--sensors"));
  if (!sensors) {
    return UsageError{"--sensors wants sensor numbers 1 to 4 separated by commas, e.g. 1,3", "setup"};
  }
  options.Sensors = *sensors;
  const auto start = ParseStartText(given.Values.at("--start"));
  if (!start) {
    return UsageError{"--start wants \"YYYY-MM-DD HH:MM\" from 2001-01-01 00:00 to 2030-12-31 23:59",
                      "setup"};
  }
  options.StartDay = start->Day;
  options.StartTimeOfDay = start->TimeOfDay;
  // The interval and resolution texts go to the settings checks as they are.
  options.IntervalText = given.Values.at("--interval");
  if (given.Has("--resolution")) options.ResolutionText = given.Values.at("--resolution");
  return options;
}

Command ParsePorts(const std::vector<std::string_view>& args) {
  const auto given = CollectOptions(args, PortsOptionTable, "ports");
  if (given.Error) return *given.Error;
  if (given.Has("--help")) return HelpRequest{PortsHelp};
  return PortsOptions{given.Has("--json")};
}

}  // namespace

std::optional<std::array<bool, 4>> ParseSensorList(std::string_view text) {
  std::array<bool, 4> sensors{};
  while (!text.empty()) {
    const auto comma = text.find(',');
    const auto item = text.substr(0, comma);
    const auto sensor = WholeNumber(item);
    if (!sensor || *sensor < 1 || *sensor > 4) return std::nullopt;
    sensors[static_cast<std::size_t>(*sensor - 1)] = true;
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
    if (text.empty()) return std::nullopt;  // a trailing comma
  }
  return sensors;
}

std::optional<StartEntry> ParseStartText(std::string_view text) {
  // Fixed positions: YYYY-MM-DD HH:MM
  if (text.size() != 16 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':') {
    return std::nullopt;
  }
  const auto year = WholeNumber(text.substr(0, 4));
  const auto month = WholeNumber(text.substr(5, 2));
  const auto day = WholeNumber(text.substr(8, 2));
  const auto hour = WholeNumber(text.substr(11, 2));
  const auto minute = WholeNumber(text.substr(14, 2));
  if (!year || !month || !day || !hour || !minute) return std::nullopt;
  if (!platform::IsValidDate(*year, *month, *day) || !platform::IsValidTime(*hour, *minute, 0, 0)) {
    return std::nullopt;
  }
  const int dayNumber = platform::EncodeDate(*year, *month, *day);
  // The settings window's calendar offers only these dates.
  if (dayNumber < platform::FirstCalendarDay || dayNumber > platform::LastCalendarDay) return std::nullopt;
  return StartEntry{dayNumber, platform::EncodeTime(*hour, *minute, 0, 0)};
}

Command ParseCommandLine(const std::vector<std::string_view>& args) {
  if (args.empty()) return UsageError{"a command is required: readout, setup or ports", ""};
  const std::string_view command = args.front();
  const std::vector<std::string_view> rest(args.begin() + 1, args.end());
  if (command == "--help" || command == "-h" || command == "help") {
    return HelpRequest{std::string(GeneralHelp) + "\n" + ExitStatusHelp};
  }
  if (command == "readout") return ParseReadout(rest);
  if (command == "setup") return ParseSetup(rest);
  if (command == "ports") return ParsePorts(rest);
  return UsageError{"unknown command '" + std::string(command) + "'", ""};
}

}  // namespace cli
