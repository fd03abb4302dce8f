/*
 * Turns the command line's words, starting at the command, into one Command: a help text, a usage
 * error, or the options of readout, setup, plan or ports. ParseCommandLine picks the command by
 * the first word and hands the rest to that command's parser. Each parser reads its words against
 * its own option table and answers --help before any other check. It then fills its options
 * through TakePort and TakeCampaignEntries. Only the form of the values is checked here, and the
 * interval text is passed on unread.
 */
#include "tools/cli/Options.h"

#include <charconv>

#include "logger/SettingsEntries.h"
#include "platform/clock/DateTime.h"
#include "platform/serial/PortMap.h"
#include "tools/cli/ExitStatus.h"
#include "tools/options/OptionTable.h"

namespace cli {

// The commands; the port rules follow, each system's own (posix/HelpTexts.cpp, win32/HelpTexts.cpp).
const char* const CommandsHelp = R"(Použití: terramigraph-cli PŘÍKAZ [VOLBA]...
Obě práce s loggerem bez okna, a kam vedou porty.

Příkazy:
  readout   přečte vše, co logger uložil, a uloží to jako exportní soubor
  setup     zkontroluje nové nastavení jako okno nastavení a pošle ho loggeru
  plan      spočítá bez loggeru, kolik měření se vejde a kdy bude poslední
  ports     ukáže, kam vede „COM 1“ až „COM 4“, a sériová zařízení systému

„terramigraph-cli PŘÍKAZ --help“ ukáže volby příkazu.

)";

const char* const PlanIntro = R"(Použití: terramigraph-cli plan --sensors SEZNAM --interval N --start "RRRR-MM-DD HH:MM"
                           [--resolution TEXT] [--json]
Spočítá plán kampaně bez loggeru: kolik měření se vejde do paměti loggeru (16384 bajtů vzorků:
jeden bajt na vzorek při 0,2 %, dva při 0,1 %), kdy bude poslední, a zda hodiny loggeru
(do 24.11.2032 20:15) neskončí dřív; pak i poslední měření, které ještě stihnou. Interval
a snímače kontroluje jako okno nastavení, se stejnými hlášeními a návratovými kódy jako setup.

)";

namespace {

// Only readout and setup list it, so --port given to plan or ports is reported as an unknown
// option.
const options::Option PortOption{"--port", "TEXT", "„COM 1“ až „COM 4“, přiřazené jako v poli portu programu (viz --help)"};
const options::Option HelpOption{"--help", {}, "ukáže tento text"};
// The settings window's entries, the same for setup and plan.
const options::Option SensorsOption{"--sensors", "SEZNAM", "snímače, které se mají zaznamenávat, např. 1,3 (prázdný text: žádný)"};
const options::Option ResolutionOption{"--resolution", "TEXT",
                                       "„0,2%“, „0.2%“, „0,2 %“, „0,2“ nebo „0.2“ pro kroky 0,2 %, stejně zapsané\n"
                                       "0,1 pro kroky 0,1 % (výchozí); jiný text je chybný příkazový řádek"};
const options::Option IntervalOption{"--interval", "N", "minuty mezi měřeními, 1 až 29999; také $3C, 0x3C (šestnáctkově)"};

// Built on first use: the device's argument and help are each system's own texts.
options::OptionTable ReadoutOptionTable() {
  static const options::Option table[] = {
      PortOption,
      {"--device", DeviceArgument, DeviceHelp},
      {"--out", "SOUBOR", "exportní soubor, který se zapíše"},
      {"--force", {}, ForceHelp},
      HelpOption,
  };
  return table;
}

options::OptionTable SetupOptionTable() {
  static const options::Option table[] = {
      PortOption,
      {"--device", DeviceArgument, DeviceHelp},
      SensorsOption,
      ResolutionOption,
      IntervalOption,
      {"--start", "ČAS", "první měření, „RRRR-MM-DD HH:MM“, 2001-01-01 až 2030-12-31, nejméně dvě\nminuty po čase počítače"},
      HelpOption,
  };
  return table;
}

options::OptionTable PlanOptionTable() {
  static const options::Option table[] = {
      SensorsOption,
      ResolutionOption,
      IntervalOption,
      {"--start", "ČAS", "první měření, „RRRR-MM-DD HH:MM“, 2001-01-01 až 2030-12-31"},
      {"--json", {}, "plán jako jeden objekt JSON"},
      HelpOption,
  };
  return table;
}

options::OptionTable PortsOptionTable() {
  static const options::Option table[] = {
      {"--json", {}, "totéž jako jeden objekt JSON"},
      HelpOption,
  };
  return table;
}

// The option lines of each command's help start in this column.
constexpr std::size_t HelpColumn = 23;
constexpr std::size_t PortsHelpColumn = 11;

// Accepts only plain decimal digits that fill the whole text. from_chars itself takes a leading
// minus, so signs are refused explicitly; trailing characters, an empty text or a value too large
// for int give no number. For example "07" gives 7, while "7a", "-7" and "+7" give none.
std::optional<int> WholeNumber(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || text.empty() || text[0] == '-' ||
      text[0] == '+') {
    return std::nullopt;
  }
  return value;
}

// ValueNotAllowed's argument still holds its "=value", so only the part before "=" is named:
// "--help=1" is reported as --help. Unknown options and stray operands share one message that
// quotes the whole argument.
std::string MessageOf(const options::ParseError& error) {
  switch (error.Kind) {
    case options::ErrorKind::GivenTwice: return error.Argument + " zadána dvakrát";
    case options::ErrorKind::ValueNotAllowed: return error.Argument.substr(0, error.Argument.find('=')) + " nemá hodnotu";
    case options::ErrorKind::ValueMissing: return error.Argument + " chce hodnotu";
    case options::ErrorKind::UnknownOption:
    case options::ErrorKind::UnexpectedOperand: break;
  }
  return "neznámá volba „" + error.Argument + "“";
}

// What one command's parser works from: the parsed arguments, plus a usage error naming the
// command when parsing failed.
struct GivenOptions {
  options::ParsedArguments Parsed;
  std::optional<UsageError> Error;

  [[nodiscard]] bool Has(std::string_view name) const { return Parsed.Has(name); }
  [[nodiscard]] const std::string& Value(std::string_view name) const { return Parsed.Value(name); }
};

// Callers check Error before looking for --help, so a line that fails to parse is reported even
// when it contains --help.
GivenOptions CollectOptions(const std::vector<std::string_view>& args, options::OptionTable table,
                            std::string_view command) {
  GivenOptions given{options::ParseArguments(args, table), std::nullopt};
  if (given.Parsed.Error) given.Error = UsageError{MessageOf(*given.Parsed.Error), std::string(command)};
  return given;
}

// The help is laid out as the intro, the option lines starting at column, the outro, a blank line,
// the exit statuses that statusScope selects, and last the lines about stop signals.
std::string CommandHelp(std::string_view intro, options::OptionTable table, std::size_t column,
                        std::string_view outro, unsigned statusScope) {
  return std::string(intro) + options::OptionLines(table, column) + std::string(outro) + "\n" +
         options::ExitStatusLines(statusScope) + StopStatusHelp;
}

// Exactly one of --port and --device must be given, and both or neither give the same error. A
// port text is checked against the port names at once, while a device path is stored as given with
// no check here.
std::optional<UsageError> TakePort(const GivenOptions& given, PortSpec& port, std::string_view command) {
  const bool hasPort = given.Has("--port");
  const bool hasDevice = given.Has("--device");
  if (hasPort == hasDevice) {
    return UsageError{"zadejte buď --port, nebo --device", std::string(command)};
  }
  if (hasPort) {
    // The port box's four texts only: anything else would fail only once the logger is reached for.
    port.PortText = given.Value("--port");
    if (!platform::ComNumberOf(*port.PortText)) {
      return UsageError{"„" + *port.PortText + "“ neoznačuje žádný port: zadejte „COM 1“ až „COM 4“, nebo --device " +
                            DeviceExample,
                        std::string(command)};
    }
  }
  if (hasDevice) port.DevicePath = given.Value("--device");
  return std::nullopt;
}

// The settings window's entries of setup and plan.
std::optional<UsageError> TakeCampaignEntries(const GivenOptions& given, CampaignEntries& entries,
                                              std::string_view command) {
  const std::string name(command);
  // The first missing option in this order is the one reported: with neither --interval nor
  // --start given, the message names --interval.
  for (const char* required : {"--sensors", "--interval", "--start"}) {
    if (!given.Has(required)) return UsageError{"chybí " + std::string(required), name};
  }
  // An empty --sensors text passes and selects no sensor.
  const auto sensors = ParseSensorList(given.Value("--sensors"));
  if (!sensors) return UsageError{"--sensors chce čísla snímačů 1 až 4 oddělená čárkami, např. 1,3", name};
  entries.Sensors = *sensors;
  const auto start = ParseStartText(given.Value("--start"));
  if (!start) {
    return UsageError{"--start chce „RRRR-MM-DD HH:MM“ od 2001-01-01 00:00 do 2030-12-31 23:59", name};
  }
  entries.StartDay = start->Day;
  entries.StartTimeOfDay = start->TimeOfDay;
  // Without --resolution the entries keep the resolution text they already hold. With it, 0,2 maps
  // to the window's coarse text and 0,1 maps to "0,1%".
  if (given.Has("--resolution")) {
    const auto coarse = ParseResolution(given.Value("--resolution"));
    if (!coarse) {
      return UsageError{"--resolution chce 0,1 nebo 0,2 zapsané jako „0,2%“, „0.2%“, „0,2 %“, „0,2“ nebo „0.2“, ne „" +
                            given.Value("--resolution") + "“",
                        name};
    }
    // The settings checks take the window's own text.
    entries.ResolutionText = *coarse ? logger::CoarseResolutionText : "0,1%";
  }
  // The interval text goes to the settings checks as it is.
  entries.IntervalText = given.Value("--interval");
  return std::nullopt;
}

// The checks run in a fixed order: parse errors, then --help, which wins over missing options,
// then the port, then --out. An --out given with an empty value counts as missing, and --force is
// a plain flag.
Command ParseReadout(const std::vector<std::string_view>& args) {
  const auto given = CollectOptions(args, ReadoutOptionTable(), "readout");
  if (given.Error) return *given.Error;
  if (given.Has("--help")) {
    return HelpRequest{CommandHelp(ReadoutIntro, ReadoutOptionTable(), HelpColumn, ReadoutOutro, options::Readout)};
  }
  ReadoutOptions options;
  if (auto error = TakePort(given, options.Port, "readout")) return *error;
  if (!given.Has("--out") || given.Value("--out").empty()) {
    return UsageError{"chybí --out SOUBOR", "readout"};
  }
  options.OutPath = given.Value("--out");
  options.Force = given.Has("--force");
  return options;
}

// The port is taken before the campaign entries, so when both are wrong only the port's error is
// reported.
Command ParseSetup(const std::vector<std::string_view>& args) {
  const auto given = CollectOptions(args, SetupOptionTable(), "setup");
  if (given.Error) return *given.Error;
  if (given.Has("--help")) {
    return HelpRequest{CommandHelp(SetupIntro, SetupOptionTable(), HelpColumn, SetupOutro, options::Setup)};
  }
  SetupOptions options;
  if (auto error = TakePort(given, options.Port, "setup")) return *error;
  if (auto error = TakeCampaignEntries(given, options, "setup")) return *error;
  return options;
}

// Plan opens no port, so its options hold only the campaign entries and whether JSON was asked
// for.
Command ParsePlan(const std::vector<std::string_view>& args) {
  const auto given = CollectOptions(args, PlanOptionTable(), "plan");
  if (given.Error) return *given.Error;
  if (given.Has("--help")) {
    // No port is opened, so no signal stops it: no line of the stop signals.
    return HelpRequest{PlanIntro + options::OptionLines(PlanOptionTable(), HelpColumn) + "\n" +
                       options::ExitStatusLines(options::Plan)};
  }
  PlanOptions options;
  if (auto error = TakeCampaignEntries(given, options, "plan")) return *error;
  options.Json = given.Has("--json");
  return options;
}

// The ports help has only its intro and options, in a narrower column, with no exit status lines.
Command ParsePorts(const std::vector<std::string_view>& args) {
  const auto given = CollectOptions(args, PortsOptionTable(), "ports");
  if (given.Error) return *given.Error;
  if (given.Has("--help")) return HelpRequest{PortsIntro + options::OptionLines(PortsOptionTable(), PortsHelpColumn)};
  return PortsOptions{given.Has("--json")};
}

}  // namespace

// Reads comma-separated sensor numbers 1 to 4 into four flags: "1,3" gives {true, false, true,
// false}. A repeated number just sets its flag again, and an empty text gives all four false. An
// empty item (as in "1,,3" or ",1"), a space, a number outside 1 to 4 or a trailing comma makes
// the whole list invalid.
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

// Gives true for the coarse 0,2 steps and false for 0,1, written with either a comma or a point.
// At most one unit is stripped, and " %" is tried first: the other order would leave "0,2 %" as
// "0,2 ", which matches nothing.
std::optional<bool> ParseResolution(std::string_view text) {
  for (const std::string_view unit : {" %", "%"}) {
    if (text.ends_with(unit)) {
      text.remove_suffix(unit.size());
      break;
    }
  }
  if (text == "0,2" || text == "0.2") return true;
  if (text == "0,1" || text == "0.1") return false;
  return std::nullopt;
}

std::optional<StartEntry> ParseStartText(std::string_view text) {
  // YYYY-MM-DD HH:MM, the hour also in one digit ("2027-01-04 8:00").
  if (text.size() == 15) {
    if (text[10] != ' ') return std::nullopt;
    // A 15-character text with the space in place is taken as a one-digit hour. A zero is inserted
    // after the space, so "2027-01-04 8:00" is parsed again as "2027-01-04 08:00".
    return ParseStartText(std::string(text.substr(0, 11)) + "0" + std::string(text.substr(11)));
  }
  if (text.size() != 16 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':') {
    return std::nullopt;
  }
  // Each field goes through WholeNumber, so a sign or a letter in any of them rejects the whole
  // text before the date and time checks run.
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

// args begin at the command itself. "--help", "-h" and "help" give the overall help only as the
// first word; after a command, --help goes to that command's parser. An unknown or missing command
// is a usage error that names no command.
Command ParseCommandLine(const std::vector<std::string_view>& args) {
  if (args.empty()) return UsageError{"chybí příkaz: readout, setup, plan nebo ports", ""};
  const std::string_view command = args.front();
  const std::vector<std::string_view> rest(args.begin() + 1, args.end());
  if (command == "--help" || command == "-h" || command == "help") {
    return HelpRequest{std::string(CommandsHelp) + PortRulesHelp + "\n" + options::ExitStatusLines(options::AnyCommand) +
                       StopStatusHelp};
  }
  if (command == "readout") return ParseReadout(rest);
  if (command == "setup") return ParseSetup(rest);
  if (command == "plan") return ParsePlan(rest);
  if (command == "ports") return ParsePorts(rest);
  return UsageError{"neznámý příkaz „" + std::string(command) + "“", ""};
}

}  // namespace cli
