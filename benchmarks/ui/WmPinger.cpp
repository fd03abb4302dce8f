/*
 * Runs testsupport's ping wait on its own thread, started by the constructor and joined once by
 * Stop; after the join, maxMs_ and cpuAtEnd_ hold what the thread left.
 */
#include "benchmarks/ui/WmPinger.h"

#include <pthread.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

#include "tests/support/WmPing.h"

namespace bench {

namespace {

std::chrono::duration<double> CpuTime(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return std::chrono::duration<double>(static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9);
}

}  // namespace

WmPinger::WmPinger(unsigned long window) : window_(window), thread_([this] { Run(); }) {}

WmPinger::~WmPinger() { Stop(); }

double WmPinger::StopAndTakeMaxMs() {
  Stop();
  return maxMs_;
}

std::chrono::duration<double> WmPinger::Cpu() {
  clockid_t clock{};
  // Once the thread is joined its clock can no longer be asked, so the figure it saved at its end
  // stands in.
  if (!stopped_ && pthread_getcpuclockid(thread_.native_handle(), &clock) == 0) return CpuTime(clock);
  return cpuAtEnd_;
}

void WmPinger::Stop() {
  if (stopped_) return;
  stop_ = true;
  thread_.join();
  stopped_ = true;
}

void WmPinger::Run() {
  const auto longestMs = testsupport::LongestPingAnswerMs(window_, [this] { return stop_.load(); });
  if (!longestMs) {
    std::fprintf(stderr, "bench: no X display\n");
    std::exit(1);
  }
  maxMs_ = *longestMs;
  // The thread reads its own clock just before ending, for Cpu after the join.
  cpuAtEnd_ = CpuTime(CLOCK_THREAD_CPUTIME_ID);
}

}  // namespace bench
