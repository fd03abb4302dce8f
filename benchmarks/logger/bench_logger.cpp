// Throughput and overhead of the exchanges over a pseudo-terminal, against the simulated logger.
// Prints one line per figure: name value unit.

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "logger/Notices.h"
#include "logger/Readout.h"
#include "logger/SettingsUpload.h"
#include "logger/Unit5.h"
#include "tools/logger-sim/Simulator.h"

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// Counts only the calling thread's CPU time, so work done on any other thread is left out of the
// figures.
Seconds ThreadCpuTime() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return Seconds(static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9);
}

// Wall and CPU time of the calling thread over one run of work.
struct Costs {
  Seconds Wall{};
  Seconds Cpu{};
};

template <class Work>
Costs Measure(Work&& work) {
  const auto cpuStart = ThreadCpuTime();
  const auto start = Clock::now();
  work();
  return {Clock::now() - start, ThreadCpuTime() - cpuStart};
}

sim::Campaign CoarseCampaign(std::uint16_t samples) {
  sim::Campaign c = sim::Simulator::DemoCampaign();
  c.Mode = logger::ModeBits::Sensor1 | logger::ModeBits::Coarse;
  c.Samples = samples;
  return c;
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "bench_logger: %s\n", what);
  std::exit(1);
}

// The read-out window's per-byte work, without a window: the countdown text.
logger::ReadoutProgress CountdownText(std::string& shown) {
  // The callback writes into `shown` by reference, so `shown` must outlive the read-out; it stands
  // in for the window's countdown label.
  return {{}, [&shown](int seconds) {
            shown = std::string(logger::notices::CountdownPrefix) + std::to_string(seconds);
          }};
}

}  // namespace

int main() {
  auto record = std::make_unique<logger::ReadoutRecord>();
  std::string shown;

  {
    sim::Simulator logger(CoarseCampaign(16384));
    logger.Start();
    logger::LoggerLink link;
    if (link.OpenLoggerDevice(logger.SlavePath()) != logger::LinkOk) Fail("open");
    const Costs run = Measure([&] {
      if (RunReadout(*record, link, CountdownText(shown)) != logger::ReadoutOutcome::Completed)
        Fail("unpaced read-out");
    });
    // The rate is 16384 divided by wall seconds; for example, 0.5 s gives 32768 bytes/s.
    std::printf("readout_unpaced_bytes_per_s %.0f bytes/s\n", 16384 / run.Wall.count());
  }

  // Only the paced read-out and the upload add to these totals. The unpaced run is left out
  // because nothing there makes the thread wait.
  Costs paced{};
  {
    sim::Simulator logger(CoarseCampaign(2000), {}, std::chrono::microseconds(8330));
    logger.Start();
    logger::LoggerLink link;
    if (link.OpenLoggerDevice(logger.SlavePath()) != logger::LinkOk) Fail("open");
    const Costs run = Measure([&] {
      if (RunReadout(*record, link, CountdownText(shown)) != logger::ReadoutOutcome::Completed)
        Fail("paced read-out");
    });
    const Seconds sent = logger.LastReadoutSendTime();
    // Dividing one duration by another gives a plain number. 1.0 means the read-out took no longer
    // than the simulator spent sending.
    std::printf("readout_paced_ratio %.4f ratio\n", run.Wall / sent);
    paced.Wall += run.Wall;
    paced.Cpu += run.Cpu;
  }

  {
    sim::Simulator logger;
    logger.Start();
    logger::LoggerLink link;
    if (link.OpenLoggerDevice(logger.SlavePath()) != logger::LinkOk) Fail("open");
    const logger::LoggerSettings settings{{true, true, false, false}, false, 15, 12203407, 12203430};
    const Costs run = Measure([&] {
      if (RunSettingsUpload(link, settings) != logger::UploadOutcome::Sent) Fail("upload");
    });
    // The baseline is 12 × 0.030 s = 0.36 s, so a 0.40 s upload prints 1.1111.
    std::printf("upload_ratio %.4f ratio\n", run.Wall / Seconds(12 * 0.030));
    paced.Wall += run.Wall;
    paced.Cpu += run.Cpu;
  }

  // For example, 0.02 s of CPU over 4 s of wall time prints 0.00500.
  std::printf("cpu_per_wall %.5f ratio\n", paced.Cpu / paced.Wall);
  return 0;
}
