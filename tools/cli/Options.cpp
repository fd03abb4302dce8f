#include "tools/cli/Options.h"

#include <charconv>
#include <map>

#include "platform/clock/DateTime.h"
#include "platform/serial/PortMap.h"
#include "tools/cli/ExitStatus.h"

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

const char* const PlanHelp = R"(Použití: terramigraph-cli plan --sensors SEZNAM --interval N --start "RRRR-MM-DD HH:MM"
                           [--resolution TEXT] [--json]
Spočítá plán kampaně bez loggeru: kolik měření se vejde do paměti loggeru (16384 bajtů vzorků:
jeden bajt na vzorek při 0,2 %, dva při 0,1 %), kdy bude poslední, a zda hodiny loggeru
(do 24.11.2032 20:15) neskončí dřív; pak i poslední měření, které ještě stihnou. Interval
a čidla kontroluje jako okno nastavení, se stejnými hlášeními a návratovými kódy jako setup.

  --sensors SEZNAM     čidla, která se mají zaznamenávat, např. 1,3 (prázdný text: žádné)
  --resolution TEXT    „0,2%“ pro kroky 0,2 %; jakýkoli jiný text znamená 0,1 % (výchozí „0,1%“)
  --interval N         minuty mezi měřeními, 1 až 29999; také $3C, 0x3C (šestnáctkově)
  --start ČAS          první měření, „RRRR-MM-DD HH:MM“, 2001-01-01 až 2030-12-31
  --json               plán jako jeden objekt JSON
  --help               ukáže tento text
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
const OptionTable PlanOptionTable = {{"--sensors", true}, {"--resolution", true}, {"--interval", true},
                                     {"--start", true},   {"--json", false},      {"--help", false}};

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
    if (option == table.end()) return fail("neznámá volba „" + std::string(args[i]) + "“");
    const std::string name(arg);
    if (given.Has(name)) return fail(name + " zadána dvakrát");
    if (!option->second) {
      if (inlineValue) return fail(name + " nemá hodnotu");
      given.Values[name] = "";
    } else if (inlineValue) {
      given.Values[name] = std::string(*inlineValue);
    } else if (i + 1 < args.size()) {
      given.Values[name] = std::string(args[++i]);
    } else {
      return fail(name + " chce hodnotu");
    }
  }
  return given;
}

std::optional<UsageError> TakePort(const GivenOptions& given, PortSpec& port, std::string_view command) {
  const bool hasPort = given.Has("--port");
  const bool hasDevice = given.Has("--device");
  if (hasPort == hasDevice) {
    return UsageError{"zadejte buď --port, nebo --device", std::string(command)};
  }
  if (hasPort) {
    // The port box's four texts only: anything else would fail only once the logger is reached for.
    port.PortText = given.Values.at("--port");
    if (!platform::ComNumberOf(*port.PortText)) {
      return UsageError{"„" + *port.PortText + "“ neoznačuje žádný port: zadejte „COM 1“ až „COM 4“, nebo --device " +
                            DeviceExample,
                        std::string(command)};
    }
  }
  if (hasDevice) port.DevicePath = given.Values.at("--device");
  return std::nullopt;
}

// The settings window's entries of setup and plan.
std::optional<UsageError> TakeCampaignEntries(const GivenOptions& given, CampaignEntries& entries,
                                              std::string_view command) {
  const std::string name(command);
  for (const char* required : {"--sensors", "--interval", "--start"}) {
    if (!given.Has(required)) return UsageError{"chybí " + std::string(required), name};
  }
  const auto sensors = ParseSensorList(given.Values.at("--sensors"));
  if (!sensors) return UsageError{"--sensors chce čísla čidel 1 až 4 oddělená čárkami, např. 1,3", name};
  entries.Sensors = *sensors;
  const auto start = ParseStartText(given.Values.at("--start"));
  if (!start) {
    return UsageError{"--start chce „RRRR-MM-DD HH:MM“ od 2001-01-01 00:00 do 2030-12-31 23:59", name};
  }
  entries.StartDay = start->Day;
  entries.StartTimeOfDay = start->TimeOfDay;
  // The interval and resolution texts go to the settings checks as they are.
  entries.IntervalText = given.Values.at("--interval");
  if (given.Has("--resolution")) entries.ResolutionText = given.Values.at("--resolution");
  return std::nullopt;
}

Command ParseReadout(const std::vector<std::string_view>& args) {
  const auto given = CollectOptions(args, ReadoutOptionTable, "readout");
  if (given.Error) return *given.Error;
  if (given.Has("--help")) return HelpRequest{std::string(ReadoutHelp) + "\n" + ExitStatusHelp + StopStatusHelp};
  ReadoutOptions options;
  if (auto error = TakePort(given, options.Port, "readout")) return *error;
  if (!given.Has("--out") || given.Values.at("--out").empty()) {
    return UsageError{"chybí --out SOUBOR", "readout"};
  }
  options.OutPath = given.Values.at("--out");
  options.Force = given.Has("--force");
  return options;
}

Command ParseSetup(const std::vector<std::string_view>& args) {
  const auto given = CollectOptions(args, SetupOptionTable, "setup");
  if (given.Error) return *given.Error;
  if (given.Has("--help")) return HelpRequest{std::string(SetupHelp) + "\n" + ExitStatusHelp + StopStatusHelp};
  SetupOptions options;
  if (auto error = TakePort(given, options.Port, "setup")) return *error;
  if (auto error = TakeCampaignEntries(given, options, "setup")) return *error;
  return options;
}

Command ParsePlan(const std::vector<std::string_view>& args) {
  const auto given = CollectOptions(args, PlanOptionTable, "plan");
  if (given.Error) return *given.Error;
  if (given.Has("--help")) return HelpRequest{std::string(PlanHelp) + "\n" + ExitStatusHelp};
  PlanOptions options;
  if (auto error = TakeCampaignEntries(given, options, "plan")) return *error;
  options.Json = given.Has("--json");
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
  // YYYY-MM-DD HH:MM, the hour also in one digit ("2027-01-04 8:00").
  if (text.size() == 15) {
    if (text[10] != ' ') return std::nullopt;
    return ParseStartText(std::string(text.substr(0, 11)) + "0" + std::string(text.substr(11)));
  }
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
  if (args.empty()) return UsageError{"chybí příkaz: readout, setup, plan nebo ports", ""};
  const std::string_view command = args.front();
  const std::vector<std::string_view> rest(args.begin() + 1, args.end());
  if (command == "--help" || command == "-h" || command == "help") {
    return HelpRequest{std::string(CommandsHelp) + PortRulesHelp + "\n" + ExitStatusHelp + StopStatusHelp};
  }
  if (command == "readout") return ParseReadout(rest);
  if (command == "setup") return ParseSetup(rest);
  if (command == "plan") return ParsePlan(rest);
  if (command == "ports") return ParsePorts(rest);
  return UsageError{"neznámý příkaz „" + std::string(command) + "“", ""};
}

}  // namespace cli
