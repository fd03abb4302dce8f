// terramigraph-view: saved read-outs as a chart, and their exports for scripts.

#include "viewer/Program.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "platform/window/Dialogs.h"
#include "platform/window/Forms.h"
#include "viewer/CommandLine.h"
#include "viewer/Exports.h"
#include "viewer/ViewerWindow.h"

namespace {

// Creates the toolkit and the application before any form, then the single viewer window. It loads
// the command line's files into that window and runs the event loop; the loop's result becomes the
// exit code.
int RunWindow(const viewer::ViewerOptions& options, int argc, char** argv) {
  platform::Toolkit toolkit(argc, argv);
  platform::Application application;
  application.SetTitle("Terramigraph – graf");
  viewer::ViewerWindow* window = nullptr;
  application.CreateForm(window);
  const std::vector<std::string> errors = window->AddFiles(options.Files);
  // Files that fail to load do not stop the window from opening with whatever did load. All their
  // messages go into one warning box, separated by blank lines.
  if (!errors.empty()) {
    // Told once the window is up, so that the box has the window behind it.
    platform::PostToWindowThread(*window, [errors] {
      std::string text;
      for (const std::string& error : errors) text += (text.empty() ? "" : "\n\n") + error;
      platform::Beep();
      platform::Prompts().ShowBox({platform::BoxKind::Warning, "Chyba", text, platform::mbOK});
    });
  }
  return application.Run();
}

}  // namespace

int viewer::RunProgram(int argc, char** argv) {
  try {
    // argv[0] is skipped. A parse failure is reported through Error rather than thrown, and it
    // ends in the Usage exit code.
    const viewer::ParsedCommandLine parsed = viewer::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.Error.empty()) {
      std::fprintf(stderr, "%s\n%s", parsed.Error.c_str(), viewer::UsageText().c_str());
      return viewer::Code(viewer::ExitStatus::Usage);
    }
    if (parsed.Options.Help) {
      std::fputs(viewer::UsageText().c_str(), stdout);
      return viewer::Code(viewer::ExitStatus::Done);
    }
    // Headless options never reach RunWindow.
    if (parsed.Options.Headless()) return viewer::RunHeadless(parsed.Options, argc, argv);
    return RunWindow(parsed.Options, argc, argv);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "Neočekávaná chyba: %s\n", failure.what());
    return viewer::Code(viewer::ExitStatus::Unexpected);
  }
}
