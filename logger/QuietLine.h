#pragma once
// What every exchange does before its request, and how it is stopped from outside: a logger that is
// still sending the rest of an earlier answer (a read-out left part-way) is waited out, and a stop
// request ends the exchange before its next byte.

#include <atomic>
#include <chrono>
#include <functional>

namespace logger {

class LoggerLink;

// Set from another thread or from a signal handler; read by the exchange before each byte.
class StopRequest {
public:
  void Request() noexcept { requested_.store(true, std::memory_order_relaxed); }
  void Clear() noexcept { requested_.store(false, std::memory_order_relaxed); }
  [[nodiscard]] bool Requested() const noexcept { return requested_.load(std::memory_order_relaxed); }

private:
  // Lock-free, so a signal handler may set it.
  static_assert(std::atomic<bool>::is_always_lock_free);
  std::atomic<bool> requested_{false};
};

// How an exchange is watched and stopped by its caller. Both may be left empty.
struct ExchangeWatch {
  const StopRequest* Stop = nullptr;
  // While a logger still sending is waited out: the seconds the wait may still take, at its start
  // and then whenever the figure changes.
  std::function<void(int secondsLeft)> OnLineBusy;
};

// A byte comes at least this often while the logger sends (it sends one per 29.3 ms).
inline constexpr std::chrono::milliseconds SendingProbe{40};
// The logger's pace while it sends an answer.
inline constexpr std::chrono::microseconds LoggerByteTime{29300};
// No byte for this long: the logger has finished.
inline constexpr std::chrono::milliseconds QuietGap{100};
// The longest answer the logger sends: reply, header, a full block, sum and battery value at 29.3 ms
// a byte, rounded up.
inline constexpr std::chrono::seconds LongestAnswer{481};

enum class LineWait { Quiet, Stopped, NeverQuiet, Failed };

// Drops the input already waiting; when a byte still comes within SendingProbe, keeps dropping until
// none has come for QuietGap. NeverQuiet when the line still sends after LongestAnswer; Failed when
// the port fails. The seconds shown are those the rest of a read-out given up on this device still
// takes at the logger's pace, when the link knows that rest; otherwise what LongestAnswer leaves.
LineWait WaitForQuietLine(LoggerLink& link, const ExchangeWatch& watch);

[[nodiscard]] inline bool StopRequested(const ExchangeWatch& watch) {
  return watch.Stop != nullptr && watch.Stop->Requested();
}

}  // namespace logger
