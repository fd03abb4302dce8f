#pragma once
// The command line of terramigraph-cli: its commands, their options and their help texts.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cli {

// Where the logger is: a port text mapped like the windows' port box, or a device path.
struct PortSpec {
  std::optional<std::string> PortText;    // --port "COM 1"
  std::optional<std::string> DevicePath;  // --device PATH
};

struct ReadoutOptions {
  PortSpec Port;
  std::string OutPath;
  bool Force = false;
};

// The settings window's entries, as texts where the window checks them.
struct CampaignEntries {
  std::array<bool, 4> Sensors{};
  std::string ResolutionText = "0,1%";
  std::string IntervalText;
  int StartDay = 0;
  double StartTimeOfDay = 0.0;
};

struct SetupOptions : CampaignEntries {
  PortSpec Port;
};

// The campaign's plan from the same entries, without a logger.
struct PlanOptions : CampaignEntries {
  bool Json = false;
};

// The port listing: each COM number's device, where the mapping came from and what stands in the way.
struct PortsOptions {
  bool Json = false;
};

struct HelpRequest {
  std::string Text;
};

struct UsageError {
  std::string Message;
  std::string HelpHint;  // the command whose --help to suggest, or empty for the general one
};

using Command = std::variant<ReadoutOptions, SetupOptions, PlanOptions, PortsOptions, HelpRequest, UsageError>;

[[nodiscard]] Command ParseCommandLine(const std::vector<std::string_view>& args);

// "1,3" gives sensors 1 and 3; the empty text gives none. Nothing for any other text.
[[nodiscard]] std::optional<std::array<bool, 4>> ParseSensorList(std::string_view text);

// The resolution as people type it: "0,2%", "0.2%", "0,2 %", "0,2" or "0.2" give true (0.2 % steps),
// the same spellings of 0,1 false. Nothing for any other text.
[[nodiscard]] std::optional<bool> ParseResolution(std::string_view text);

// "YYYY-MM-DD HH:MM" within the calendar's dates, as a day number and a time of day (0 seconds).
struct StartEntry {
  int Day = 0;
  double TimeOfDay = 0.0;
};
[[nodiscard]] std::optional<StartEntry> ParseStartText(std::string_view text);

// The help texts: the commands (shared) and, per system (posix/, win32/), the port rules, the prose
// around each command's options, what --device and --force say, the line of the stop signals under
// the exit statuses, and a device for examples ("COM7").
extern const char* const CommandsHelp;
extern const char* const PortRulesHelp;
extern const char* const ReadoutIntro;
extern const char* const ReadoutOutro;
extern const char* const SetupIntro;
extern const char* const SetupOutro;
extern const char* const PortsIntro;
extern const char* const PlanIntro;
extern const char* const DeviceArgument;
extern const char* const DeviceHelp;
extern const char* const ForceHelp;
extern const char* const StopStatusHelp;
extern const char* const DeviceExample;

}  // namespace cli
