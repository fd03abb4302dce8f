// bench_ui_live: the windows during a paced read-out, under a real X server (./bench starts one).
//   ui_answer_idle_max_ms   longest answer of the idle main window to _NET_WM_PING, sent every 50 ms
//   ui_answer_max_ms        the same for the read-out window during a read-out of 2000 bytes at the
//                           logger's own pace, 29.3 ms a byte (about a minute)
//   ui_readout_paced_ratio  that read-out's duration / the logger's sending time
//   ui_cpu_per_wall         the program's CPU time / wall time over the block itself, from its first
//                           byte on the bar to its last (the logger runs apart)
//   ui_cpu_edges_ms         the program's CPU time in the rest of the read-out: the window shown, the
//                           wait for a quiet line, the request and header, then the sum, the battery
//                           value and the outcome shown

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <QEventLoop>
#include <QTimer>

#include "benchmarks/ui/WmPinger.h"
#include "platform/window/Forms.h"
#include "platform/window/ScriptedPrompts.h"
#include "platform/window/qt/QtWidgets.h"
#include "ui/Sdimain.h"
#include "ui/StartUp.h"
#include "ui/Unit2.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr int BlockBytes = 2000;
constexpr double PaceMs = 29.3;
// Reply, header, block, sum and battery value, each one pace after the one before.
constexpr double SendingSeconds = (1 + 8 + BlockBytes + 3 + 2) * PaceMs / 1000;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "bench_ui_live: %s\n", what);
  std::exit(1);
}

Seconds CpuTime(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return Seconds(static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9);
}

// logger-sim as a process of its own, so that its work is not the program's.
struct PacedLogger {
  PacedLogger() {
    int output[2];
    if (pipe(output) != 0) Fail("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    char program[] = TERRGR_SIMULATOR;
    std::string samples = std::to_string(BlockBytes);
    std::string pace = std::to_string(PaceMs);
    char* arguments[] = {program, const_cast<char*>("--pace"), pace.data(), const_cast<char*>("--sensors"),
                         const_cast<char*>("1"), const_cast<char*>("--coarse"), const_cast<char*>("--samples"),
                         samples.data(), nullptr};
    if (posix_spawn(&Pid, program, &actions, nullptr, arguments, environ) != 0) Fail("cannot start logger-sim");
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    char c = 0;
    while (read(output[0], &c, 1) == 1 && c != '\n') Path += c;
    Output = output[0];
    if (Path.empty()) Fail("logger-sim gave no terminal");
  }
  ~PacedLogger() {
    kill(Pid, SIGTERM);
    waitpid(Pid, nullptr, 0);
    close(Output);
  }
  pid_t Pid = -1;
  int Output = -1;
  std::string Path;
};

// The program's CPU time and the wall clock at one moment.
struct Moment {
  Seconds Cpu{};
  Clock::time_point Wall{};
};

}  // namespace

int main(int argc, char** argv) {
  for (const char* port : {"TERRGR_COM1", "TERRGR_COM2", "TERRGR_COM3", "TERRGR_COM4"}) {
    setenv(port, "/nonexistent/terrgr-port", 1);
  }
  // A folder of this run's own (so no nastav.txt there): runs started at the same time must not
  // delete each other's folder or settings.
  std::string pattern = (std::filesystem::temp_directory_path() / "terrgr-bench-ui-live-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) Fail("no scratch folder");
  const std::filesystem::path folder = pattern;
  std::filesystem::current_path(folder);

  PacedLogger logger;
  setenv("TERRGR_COM1", logger.Path.c_str(), 1);
  platform::Toolkit toolkit(argc, argv);
  platform::ScriptedPrompts user;
  platform::ScopedPrompts scope(user);
  platform::Application application;
  ui::StartUp(application);
  ui::SDIAppForm->Show();

  double idleMs = 0;
  {
    bench::WmPinger pinger(platform::qt::Widget(*ui::SDIAppForm).winId());
    QEventLoop idle;
    QTimer::singleShot(1000, &idle, [&idle] { idle.quit(); });
    idle.exec();
    idleMs = pinger.StopAndTakeMaxMs();
  }

  bench::WmPinger pinger(platform::qt::Widget(*ui::Form2).winId());
  const auto now = [&pinger] { return Moment{CpuTime(CLOCK_PROCESS_CPUTIME_ID) - pinger.Cpu(), Clock::now()}; };
  // The block's first and last byte as the bar shows them, looked at every 100 ms from the window
  // thread's loop (which serves the window while the read-out runs): close enough over a block of a
  // minute, and seldom enough that the looking adds little to the CPU time it measures.
  std::optional<Moment> blockFirst;
  std::optional<Moment> blockLast;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    const platform::TProgressBar& bar = ui::Form2->ProgressBar1;
    if (bar.Max() != BlockBytes) return;
    if (!blockFirst && bar.Position() >= 1) blockFirst = now();
    if (!blockLast && bar.Position() == BlockBytes) blockLast = now();
  });
  watch.start(100);
  const Moment start = now();
  platform::qt::Widget(ui::SDIAppForm->Button2).click();
  const Moment end = now();
  watch.stop();
  const Seconds wall = end.Wall - start.Wall;
  if (!blockFirst || !blockLast) Fail("the bar did not show the block's first and last byte");
  const Seconds blockCpu = blockLast->Cpu - blockFirst->Cpu;
  const Seconds blockWall = blockLast->Wall - blockFirst->Wall;
  const Seconds edgesCpu = (end.Cpu - start.Cpu) - blockCpu;
  const double answerMs = pinger.StopAndTakeMaxMs();
  const bool completed = platform::qt::Widget(ui::Form2->Button1).isVisible() && user.Boxes().empty() &&
                         ui::Readout.BlockSize == static_cast<std::uint32_t>(BlockBytes);
  ui::Finish();
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  std::filesystem::remove_all(folder);
  if (!completed) Fail("the read-out did not complete");

  std::printf("ui_answer_idle_max_ms %.1f ms\n", idleMs);
  std::printf("ui_answer_max_ms %.1f ms\n", answerMs);
  std::printf("ui_readout_paced_ratio %.4f ratio\n", wall.count() / SendingSeconds);
  std::printf("ui_cpu_per_wall %.4f ratio\n", blockCpu / blockWall);
  std::printf("ui_cpu_edges_ms %.1f ms\n", edgesCpu.count() * 1000);
  return 0;
}
