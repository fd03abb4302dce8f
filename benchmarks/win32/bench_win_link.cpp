// The exchanges over COM1 on the Windows calls, against the simulator the harness started there.
//   bench_win_link paced   the simulator sends a 2000-byte coarse block at PACE_MS per byte:
//                          prints "win_readout_paced_ratio <read-out time / sending time> ratio"
//   bench_win_link upload  an instant simulator: prints "win_upload_ratio <upload / (12 x 30 ms)> ratio"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "logger/Readout.h"
#include "logger/SettingsUpload.h"
#include "logger/Unit5.h"

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// Bytes the logger sends for a read-out of a 2000-byte block: answer, header, block, sum, battery.
constexpr int PacedAnswerBytes = 1 + 8 + 2000 + 3 + 2;
constexpr double PaceMs = 8.33;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "bench_win_link: %s\n", what);
  std::exit(1);
}

template <class Work>
Seconds Measure(Work&& work) {
  const auto start = Clock::now();
  work();
  return Clock::now() - start;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view which = argc > 1 ? argv[1] : "";
  logger::LoggerLink link;
  if (link.OpenLoggerPort("COM 1") != logger::LinkOk) Fail("open COM 1");

  if (which == "paced") {
    auto record = std::make_unique<logger::ReadoutRecord>();
    const Seconds took = Measure([&] {
      if (RunReadout(*record, link, {}) != logger::ReadoutOutcome::Completed) Fail("paced read-out");
    });
    if (record->BlockSize != 2000) Fail("the simulator must send a 2000-byte block");
    // The simulator's nominal sending time; its real one under load is longer, so this is strict.
    std::printf("win_readout_paced_ratio %.4f ratio\n", took / Seconds(PacedAnswerBytes * PaceMs / 1000));
    return 0;
  }
  if (which == "upload") {
    const logger::LoggerSettings settings{{true, true, false, false}, false, 15, 12203407, 12203430};
    const Seconds took = Measure([&] {
      if (RunSettingsUpload(link, settings) != logger::UploadOutcome::Sent) Fail("upload");
    });
    std::printf("win_upload_ratio %.4f ratio\n", took / Seconds(12 * 0.030));
    return 0;
  }
  Fail("say paced or upload");
}
