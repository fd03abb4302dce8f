// terramigraph-cli: the logger's read-out and settings upload from scripts, without a window, and
// the port listing.

#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "tools/cli/Commands.h"
#include "tools/cli/Console.h"
#include "tools/cli/Options.h"
#include "tools/cli/StopSignals.h"

namespace {

// Dispatches on the parsed command's alternative. Readout, setup and plan return an int code
// directly, while ports returns an ExitStatus that Code converts. The final branch takes every
// other alternative and prints the usage message and a help pointer. For example, HelpHint "setup"
// gives "terramigraph-cli setup --help", and an empty hint gives "terramigraph-cli --help".
int Run(const cli::Command& command) {
  const cli::Streams streams{std::cout, std::cerr, cli::ErrorsGoToTerminal()};
  return std::visit(
      [&](const auto& c) -> int {
        using T = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<T, cli::ReadoutOptions>) {
          return cli::RunReadoutCommand(c, streams);
        } else if constexpr (std::is_same_v<T, cli::SetupOptions>) {
          return cli::RunSetupCommand(c, streams);
        } else if constexpr (std::is_same_v<T, cli::PlanOptions>) {
          return cli::RunPlanCommand(c, streams);
        } else if constexpr (std::is_same_v<T, cli::PortsOptions>) {
          return cli::Code(cli::RunPortsCommand(c, streams));
        } else if constexpr (std::is_same_v<T, cli::HelpRequest>) {
          std::cout << c.Text;
          return cli::Code(cli::ExitStatus::Done);
        } else {
          std::cerr << "terramigraph-cli: " << c.Message << "\nNápověda: terramigraph-cli "
                    << (c.HelpHint.empty() ? "" : c.HelpHint + " ") << "--help\n";
          return cli::Code(cli::ExitStatus::Usage);
        }
      },
      command);
}

}  // namespace

// The system's entry (posix/Entry.cpp, win32/Entry.cpp) hands over the arguments as UTF-8.
int cli::RunProgram(const std::vector<std::string>& arguments) {
  // Skips argv[0], the program's name. An empty vector gives no arguments instead of starting one
  // element past the end.
  const std::vector<std::string_view> args(arguments.begin() + (arguments.empty() ? 0 : 1),
                                           arguments.end());
  // Installed before parsing and running, so every exchange a command starts can be stopped.
  cli::InstallStopSignals();
  try {
    return Run(cli::ParseCommandLine(args));
  } catch (const std::exception& e) {
    std::cerr << "terramigraph-cli: " << e.what() << '\n';
    return cli::Code(cli::ExitStatus::Unexpected);
  }
}
