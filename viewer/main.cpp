// terramigraph-view: saved read-outs as a chart, and their exports for scripts.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "viewer/ChartWidget.h"
#include "viewer/CommandLine.h"
#include "viewer/Exports.h"
#include "viewer/ViewerWindow.h"

namespace {

int RunWindow(const viewer::ViewerOptions& options, int argc, char** argv) {
  QApplication toolkit(argc, argv);
  QApplication::setApplicationName(QStringLiteral("terramigraph-view"));
  QApplication::setDesktopFileName(QStringLiteral("terramigraph-view"));
  viewer::ViewerWindow window;
  // The names as the system gave them, byte for byte.
  const QStringList errors = window.AddFiles(options.Files);

  // For the benchmarks: report the moment the chart is first drawn on the screen and end.
  if (std::getenv("TERRGR_PROBE_SHOWN") != nullptr) {
    QObject::connect(&window.Chart(), &viewer::ChartWidget::Painted, &toolkit, [] {
      static bool reported = false;
      if (reported) return;
      reported = true;
      const auto drawn = std::chrono::steady_clock::now().time_since_epoch();
      std::printf("%lld\n", static_cast<long long>(std::chrono::nanoseconds(drawn).count()));
      std::fflush(stdout);
      QCoreApplication::exit(0);
    });
  }
  window.show();
  if (!errors.isEmpty()) {
    QTimer::singleShot(0, &window, [&window, errors] {
      QApplication::beep();
      QMessageBox::warning(&window, QStringLiteral("Chyba"), errors.join(QStringLiteral("\n\n")));
    });
  }
  return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const viewer::ParsedCommandLine parsed = viewer::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.Error.empty()) {
      std::fprintf(stderr, "%s\n%s", parsed.Error.c_str(), viewer::UsageText().c_str());
      return viewer::ExitCode::WrongCommandLine;
    }
    if (parsed.Options.Help) {
      std::fputs(viewer::UsageText().c_str(), stdout);
      return viewer::ExitCode::Done;
    }
    if (parsed.Options.Headless()) return viewer::RunHeadless(parsed.Options, argc, argv);
    return RunWindow(parsed.Options, argc, argv);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "Neočekávaná chyba: %s\n", failure.what());
    return viewer::ExitCode::Unexpected;
  }
}
