// bench_viewer: needs an X server (./bench starts one).
//   view_open_ms        start of terramigraph-view to its chart seen drawn on the display, 16384 rows (median of 5)
//   view_open_1m_ms     the same for one million generated rows (median of 3)
//   view_pan_frame_ms   99th percentile of the frame time while panning the million rows
//   view_rss_mb         the program's peak resident memory with the million rows
//   view_csv_1m_rss_mb  peak resident memory of the CSV export of the million rows, without a window
//   view_long_line_rss_mb  peak resident memory refusing a 100 MB file with no line end
//   view_endless_row_rss_mb  the same for a header and then a 1 GB line (a sparse file)
//   view_journal_dialog_block_ms  the longest the window's event loop waits while "Poslední čtení…"
//                                 opens its dialog on a journal of 50 000 entries and shows it for 3 s
//   view_journal_dialog_rss_mb    the resident memory that dialog adds at most
//   view_export_pdf_1m_ms      the PDF report of the million rows, start to end, no display (median of 3)
//   view_export_pdf_1m_rss_mb  its peak resident memory
//   view_export_pdf_1m_bytes   the size of the report

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <fstream>

#include "benchmarks/CampaignFile.h"
#include "benchmarks/ProgramStart.h"
#include "platform/window/qt/QtWidgets.h"
#include "viewer/ViewerWindow.h"

namespace {

using Clock = std::chrono::steady_clock;

// From spawning the viewer on the file to its chart seen drawn (sensor 1's colour in the legend's
// corner); its peak memory.
bench::ProgramStart OpenInProgram(const std::string& file) {
  const bench::DrawnWindow chart{"Terramigraph – graf$", {{0, 0, 600, 120, 0x0072b2}}};
  const std::optional<bench::ProgramStart> start = bench::StartUntilDrawn(TERRGR_VIEWER, {file}, chart);
  if (!start) {
    std::fprintf(stderr, "bench_viewer: no chart seen drawn\n");
    std::exit(1);
  }
  return *start;
}

struct Finished {
  double Milliseconds = 0;
  double PeakMegabytes = 0;
  bool Done = false;  // ended with status 0
};

// The viewer run to its end with the arguments, without a display: its time and peak resident memory.
Finished RunToEnd(std::vector<std::string> arguments) {
  std::string path = TERRGR_VIEWER;
  std::vector<char*> argv{path.data()};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<char*> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::string_view(*entry).starts_with("DISPLAY=")) continue;
    environment.push_back(*entry);
  }
  environment.push_back(nullptr);
  const Clock::time_point start = Clock::now();
  pid_t child = 0;
  if (posix_spawn(&child, path.c_str(), nullptr, nullptr, argv.data(), environment.data()) != 0) std::exit(1);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  const double milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  return {milliseconds, static_cast<double>(usage.ru_maxrss) / 1024.0, WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

void WriteLongLine(const std::string& path, int megabytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  const std::string block(1 << 20, 'x');
  for (int i = 0; i < megabytes; ++i) std::fwrite(block.data(), 1, block.size(), file);
  std::fclose(file);
}

double ThreadCpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The window with the million rows, a third of them in view, panned step by step: each frame is the
// move, the repaint on the screen and whatever else the event loop does then (the statistics).
double PanFrame99(const std::string& file, int argc, char** argv) {
  QApplication toolkit(argc, argv);
  platform::Application application;
  viewer::ViewerWindow* window = nullptr;
  application.CreateForm(window);
  window->SetBounds({0, 0, 1200, 800});
  if (!window->AddFiles({file}).empty()) std::exit(1);
  window->Show();
  if (!QTest::qWaitForWindowExposed(&platform::qt::Widget(*window))) std::exit(1);
  viewer::ChartView& chart = window->Chart();
  viewer::ChartScene& scene = chart.Scene();
  const viewer::Span all = scene.TimeSpan();
  scene.SetView({all.From, all.From + all.Length() / 3}, scene.ValueSpan());
  chart.SceneChanged();
  window->ChartBox().Repaint();
  QCoreApplication::processEvents();

  std::vector<double> frames;
  std::vector<double> cpu;
  const platform::RectF plot = chart.Layout().Plot;
  for (int frame = 0; frame < 400; ++frame) {
    const Clock::time_point start = Clock::now();
    const double cpuStart = ThreadCpuMilliseconds();
    scene.PanBy({-4, 0}, plot);
    chart.SceneChanged();
    window->ChartBox().Repaint();
    QCoreApplication::processEvents();
    frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    cpu.push_back(ThreadCpuMilliseconds() - cpuStart);
  }
  // On a busy machine the wall time mostly waits for a core; the CPU time says what a frame costs.
  std::sort(cpu.begin(), cpu.end());
  std::fprintf(stderr, "bench_viewer: pan frame CPU time median %.2f ms, 99th percentile %.2f ms\n",
               cpu[cpu.size() / 2], cpu[cpu.size() * 99 / 100]);
  std::sort(frames.begin(), frames.end());
  std::fprintf(stderr, "bench_viewer: pan frames median %.2f ms, slowest %.2f ms\n", frames[frames.size() / 2],
               frames.back());
  return frames[frames.size() * 99 / 100];
}

// The resident memory of this process now, in megabytes.
double ResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      double kilobytes = 0;
      status >> kilobytes;
      return kilobytes / 1024.0;
    }
    status.ignore(1 << 12, '\n');
  }
  return 0;
}

// A journal of that many entries under dataHome, named as the program names them.
void WriteJournal(const std::filesystem::path& dataHome, int entries) {
  const std::filesystem::path journal = dataHome / "terramigraph" / "cteni";
  std::filesystem::create_directories(journal);
  for (int i = 0; i < entries; ++i) {
    char name[80];
    std::snprintf(name, sizeof name, "2026-%02d-%02d_%02d%02d%02d_zacatek-2026-01-01_0800.txt", 1 + i / 4000 % 12,
                  1 + i / 140 % 28, i / 3600 % 24, i / 60 % 60, i % 60);
    std::ofstream(journal / name) << "De-Me-Ro\tHo:Mi\tsnim1\tsnim2\tsnim3\tsnim4\r";
  }
}

struct DialogFigures {
  double BlockMs = 0;
  double AddedMegabytes = 0;
};

// The viewer's window opens "Poslední čtení…"; a timer on the window thread, due every 5 ms, finds
// the longest wait between its ticks while the dialog opens and stays 3 s, then closes it.
DialogFigures JournalDialog(int argc, char** argv) {
  QApplication toolkit(argc, argv);
  platform::Application application;
  viewer::ViewerWindow* window = nullptr;
  application.CreateForm(window);
  window->SetBounds({0, 0, 1000, 700});
  window->Show();
  if (!QTest::qWaitForWindowExposed(&platform::qt::Widget(*window))) std::exit(1);
  QCoreApplication::processEvents();

  DialogFigures figures;
  const double before = ResidentMegabytes();
  const Clock::time_point opened = Clock::now();
  Clock::time_point last = opened;
  QTimer ticker;
  ticker.setInterval(5);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const Clock::time_point now = Clock::now();
    figures.BlockMs = std::max(figures.BlockMs, std::chrono::duration<double, std::milli>(now - last).count());
    figures.AddedMegabytes = std::max(figures.AddedMegabytes, ResidentMegabytes() - before);
    last = now;
    if (now - opened > std::chrono::seconds(3)) {
      if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();
    }
  });
  ticker.start();
  window->ChooseFromJournal();
  ticker.stop();
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "terrgr-bench-viewer";
  std::filesystem::create_directories(folder);
  // What the viewer remembers (recent files, its place) stays in the benchmark's folder.
  setenv("XDG_DATA_HOME", folder.c_str(), 1);
  const std::string largest = (folder / "largest.txt").string();
  const std::string million = (folder / "million.txt").string();
  bench::WriteCampaign(largest, 16384);
  bench::WriteCampaign(million, 1000000);

  std::vector<double> opens;
  for (int run = 0; run < 5; ++run) opens.push_back(OpenInProgram(largest).Milliseconds);
  std::vector<double> millionOpens;
  double peak = 0;
  for (int run = 0; run < 3; ++run) {
    const bench::ProgramStart result = OpenInProgram(million);
    millionOpens.push_back(result.Milliseconds);
    peak = std::max(peak, result.PeakMegabytes);
  }
  const double pan = PanFrame99(million, argc, argv);
  const double csvPeak = RunToEnd({"--export-csv", (folder / "million.csv").string(), million}).PeakMegabytes;
  std::vector<double> pdfTimes;
  double pdfPeak = 0;
  const std::string report = (folder / "million.pdf").string();
  for (int run = 0; run < 3; ++run) {
    const Finished pdf = RunToEnd({"--export-pdf", report, million});
    if (!pdf.Done) {
      std::fprintf(stderr, "bench_viewer: the PDF export failed\n");
      return 1;
    }
    pdfTimes.push_back(pdf.Milliseconds);
    pdfPeak = std::max(pdfPeak, pdf.PeakMegabytes);
  }
  const auto pdfBytes = std::filesystem::file_size(report);
  const std::string longLine = (folder / "long-line.txt").string();
  WriteLongLine(longLine, 100);
  const double longLinePeak = RunToEnd({"--export-csv", (folder / "long-line.csv").string(), longLine}).PeakMegabytes;
  const std::string endlessRow = (folder / "endless-row.txt").string();
  std::ofstream(endlessRow, std::ios::binary) << "De-Me-Ro\tHo:Mi\tsnim1\tsnim2\tsnim3\tsnim4\r";
  std::filesystem::resize_file(endlessRow, 1ull << 30);
  const double endlessRowPeak = RunToEnd({"--export-csv", (folder / "endless-row.csv").string(), endlessRow}).PeakMegabytes;
  WriteJournal(folder, 50000);
  const DialogFigures dialog = JournalDialog(argc, argv);
  std::filesystem::remove_all(folder);

  std::printf("view_open_ms %.1f ms\n", Median(opens));
  std::printf("view_open_1m_ms %.1f ms\n", Median(millionOpens));
  std::printf("view_pan_frame_ms %.2f ms\n", pan);
  std::printf("view_rss_mb %.1f MB\n", peak);
  std::printf("view_csv_1m_rss_mb %.1f MB\n", csvPeak);
  std::printf("view_long_line_rss_mb %.1f MB\n", longLinePeak);
  std::printf("view_export_pdf_1m_ms %.1f ms\n", Median(pdfTimes));
  std::printf("view_export_pdf_1m_rss_mb %.1f MB\n", pdfPeak);
  std::printf("view_export_pdf_1m_bytes %ju bytes\n", static_cast<std::uintmax_t>(pdfBytes));
  std::printf("view_endless_row_rss_mb %.1f MB\n", endlessRowPeak);
  std::printf("view_journal_dialog_block_ms %.1f ms\n", dialog.BlockMs);
  std::printf("view_journal_dialog_rss_mb %.1f MB\n", dialog.AddedMegabytes);
  return 0;
}
