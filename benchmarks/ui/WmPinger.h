#pragma once
// A window manager's _NET_WM_PING, sent to one window every 50 ms from a display connection of its own
// on a thread of its own; keeps the longest time to the answer. A ping still unanswered at the end
// counts until then.

#include <atomic>
#include <chrono>
#include <thread>

namespace bench {

class WmPinger {
public:
  explicit WmPinger(unsigned long window);
  ~WmPinger();
  WmPinger(const WmPinger&) = delete;
  WmPinger& operator=(const WmPinger&) = delete;

  double StopAndTakeMaxMs();
  // The pinging thread's CPU time so far, to be taken off the program's.
  [[nodiscard]] std::chrono::duration<double> Cpu();

private:
  void Stop();
  void Run();

  unsigned long window_;
  std::atomic<bool> stop_{false};
  bool stopped_ = false;
  double maxMs_ = 0;
  std::chrono::duration<double> cpuAtEnd_{};
  std::thread thread_;
};

}  // namespace bench
