/*
 * Measures how long a window takes to answer pings. SendPing builds one _NET_WM_PING message, and
 * LongestPingAnswerMs sends one every 50 ms on a display connection of its own. It matches each
 * answer to its send time by serial and keeps the longest wait, sleeping in poll on the X
 * connection between pings.
 */
#include "tests/support/WmPing.h"

#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <map>

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void SendPing(Display* display, Window window, Atom protocols, Atom ping, long serial) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = protocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(ping);
  // The serial goes in the slot the protocol gives the ping's timestamp, and the answer carries it
  // back unchanged, which is how the answer is matched to its send time.
  event.xclient.data.l[1] = serial;
  event.xclient.data.l[2] = static_cast<long>(window);
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

}  // namespace

std::optional<double> LongestPingAnswerMs(unsigned long window, const std::function<bool()>& stopRequested) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return std::nullopt;
  // The answer goes to the root window, for those who listen for changes of its own structure (Qt
  // sends it so) or of its children's (Wine sends it so).
  XSelectInput(display, DefaultRootWindow(display), StructureNotifyMask | SubstructureNotifyMask);
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(display, "_NET_WM_PING", False);

  // Serial to send time for each ping not yet answered; an entry leaves when its answer arrives.
  std::map<long, Clock::time_point> waiting;
  double longestMs = 0;
  long serial = 1;
  Clock::time_point nextPing = Clock::now();
  while (!stopRequested()) {
    if (Clock::now() >= nextPing) {
      SendPing(display, window, protocols, ping, serial);
      waiting[serial++] = Clock::now();
      // Due 50 ms after the last due time, not after the send: after a 180 ms stall the deadline
      // is three steps behind, so the next passes each send a ping without waiting until it
      // catches up.
      nextPing += std::chrono::milliseconds(50);
    }
    while (XPending(display) > 0) {
      XEvent event{};
      XNextEvent(display, &event);
      if (event.type != ClientMessage || event.xclient.data.l[0] != static_cast<long>(ping)) continue;
      const auto sent = waiting.find(event.xclient.data.l[1]);
      // An answer whose serial is no longer waiting, such as a second answer to the same ping, is
      // ignored.
      if (sent == waiting.end()) continue;
      longestMs = std::max(longestMs, Milliseconds(Clock::now() - sent->second));
      waiting.erase(sent);
    }
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    // Rounded up so poll does not wake just short of the due time and spin: 12.3 ms left waits 13
    // ms, and an overdue ping gives 0, a poll that only checks.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(nextPing - Clock::now());
    poll(&connection, 1, static_cast<int>(std::max<long>(wait.count(), 0)));
  }
  // A ping still unanswered counts until now; if stopRequested was true at once, no ping went out
  // and the result is 0.
  for (const auto& [id, sent] : waiting) longestMs = std::max(longestMs, Milliseconds(Clock::now() - sent));
  XCloseDisplay(display);
  return longestMs;
}

}  // namespace testsupport
