// bench_save: a full read-out of the largest table (16384 rows: one sensor, coarse) through the real
// read-out window, then its save through the real save window, the file dialog answered at once.
//   save_ms  the save window's whole activation, file written and read back, grid filled and painted
//            (median of 5)
//   rss_mb   resident memory after the read-out and the saves
// Uses the X server in DISPLAY (./bench starts one), else Qt's offscreen platform.

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "benchmarks/WindowRun.h"
#include "ui/Unit2.h"
#include "ui/Unit4.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int LargestTable = 16384;

[[noreturn]] void Fail(const char* message) {
  std::fprintf(stderr, "bench_save: %s\n", message);
  std::exit(1);
}

double ResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;  // given in kB
  }
  return 0;
}

double Milliseconds(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  for (const char* port : {"TERRGR_COM1", "TERRGR_COM2", "TERRGR_COM3", "TERRGR_COM4"}) {
    setenv(port, "/nonexistent/terrgr-port", 1);
  }
  if (std::getenv("DISPLAY") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const std::filesystem::path home = std::filesystem::current_path();
  // A folder of this run's own: runs started at the same time (several people benchmarking on one
  // machine) must not delete or overwrite each other's file while the grid reads it back.
  std::string pattern = (std::filesystem::temp_directory_path() / "terrgr-bench-save-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) Fail("no scratch folder");
  const std::filesystem::path folder = pattern;
  const std::string file = (folder / "mereni.txt").string();

  std::vector<double> saves;
  double residentMb = 0;
  {
    platform::Toolkit toolkit(argc, argv);
    std::filesystem::current_path(folder);

    sim::Campaign campaign;
    campaign.Mode = logger::ModeBits::Sensor1 | logger::ModeBits::Coarse;
    campaign.Samples = LargestTable;
    campaign.Interval = 1;
    bench::WindowRun session(campaign);
    platform::qt::Widget(ui::SDIAppForm->Button2).click();
    if (!platform::qt::Widget(ui::Form2->Button1).isVisible()) Fail("the read-out did not complete");

    // The first save takes the whole road from the read-out window's button; the others answer the
    // overwrite question with its default, Yes.
    for (int run = 0; run < 5; ++run) {
      session.User.AnswerFile(file);
      const Clock::time_point start = Clock::now();
      if (run == 0) {
        platform::qt::Widget(ui::Form2->Button1).click();
      } else {
        ui::Form4->FormActivate();
      }
      ui::Form4->Repaint();
      saves.push_back(Milliseconds(start));
      if (ui::Form4->StringGrid1.RowCount() != LargestTable + 4) Fail("the grid was not filled");
    }
    if (session.User.Boxes().size() != 4) Fail("unexpected message boxes");
    residentMb = ResidentMegabytes();
    ui::Finish();
  }
  std::filesystem::current_path(home);
  std::filesystem::remove_all(folder);

  std::sort(saves.begin(), saves.end());
  std::printf("save_ms %.1f ms\n", saves[saves.size() / 2]);
  std::printf("rss_mb %.1f MB\n", residentMb);
  return 0;
}
