// bench_ui: needs an X server (./bench starts one).
//   ui_readout_bytes_per_s  a 16384-byte read-out through the real read-out window, unpaced logger
//   startup_ms              start of the program to its main window seen drawn on the display (median of 5)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "benchmarks/ProgramStart.h"
#include "benchmarks/WindowRun.h"
#include "ui/Unit2.h"

namespace {

using Clock = std::chrono::steady_clock;

double ReadoutBytesPerSecond() {
  sim::Campaign campaign;
  campaign.Mode = logger::ModeBits::Sensor1;
  campaign.Samples = 8192;  // two bytes each: a full block
  campaign.Interval = 1;
  bench::WindowRun run(campaign);

  const Clock::time_point start = Clock::now();
  platform::qt::Widget(ui::SDIAppForm->Button2).click();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const bool completed = platform::qt::Widget(ui::Form2->Button1).isVisible() && run.User.Boxes().empty();
  ui::Finish();
  if (!completed) {
    std::fprintf(stderr, "bench_ui: the read-out did not complete\n");
    std::exit(1);
  }
  return static_cast<double>(ui::Readout.BlockSize) / seconds;
}

// Milliseconds from spawning the program to its main window seen drawn: the red title and the black
// text of "ČÍST DATA".
double StartupMilliseconds(const std::filesystem::path& folder) {
  std::filesystem::current_path(folder);  // no nastav.txt there
  const bench::DrawnWindow mainWindow{"^TERRAMIGRAPH$", {{200, 32, 260, 40, 0xff0000}, {256, 248, 113, 33, 0x000000}}};
  const std::optional<bench::ProgramStart> start = bench::StartUntilDrawn(TERRGR_PROGRAM, {}, mainWindow);
  if (!start) {
    std::fprintf(stderr, "bench_ui: no main window seen drawn\n");
    std::exit(1);
  }
  return start->Milliseconds;
}

}  // namespace

int main(int argc, char** argv) {
  for (const char* port : {"TERRGR_COM1", "TERRGR_COM2", "TERRGR_COM3", "TERRGR_COM4"}) {
    setenv(port, "/nonexistent/terrgr-port", 1);
  }
  const std::filesystem::path home = std::filesystem::current_path();
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "terrgr-bench-ui";
  std::filesystem::create_directories(folder);
  std::filesystem::remove(folder / "nastav.txt");

  double bytesPerSecond = 0;
  {
    platform::Toolkit toolkit(argc, argv);
    std::filesystem::current_path(folder);
    bytesPerSecond = ReadoutBytesPerSecond();
  }
  std::vector<double> startups;
  for (int run = 0; run < 5; ++run) startups.push_back(StartupMilliseconds(folder));
  std::sort(startups.begin(), startups.end());
  std::filesystem::current_path(home);
  std::filesystem::remove_all(folder);

  std::printf("ui_readout_bytes_per_s %.0f bytes/s\n", bytesPerSecond);
  std::printf("startup_ms %.1f ms\n", startups[startups.size() / 2]);
  return 0;
}
