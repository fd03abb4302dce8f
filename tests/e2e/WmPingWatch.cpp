// wm-ping-watch: sends a window manager's _NET_WM_PING to one window every 50 ms until it gets SIGTERM
// or SIGINT, then prints the longest time to an answer in milliseconds (a ping still unanswered at the
// end counts until then). For scripts that watch whether a program they cannot link with (the Windows
// program under Wine) keeps answering.
//
//   wm-ping-watch WINDOW_ID

#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

using Clock = std::chrono::steady_clock;

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) { stopRequested = 1; }

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void SendPing(Display* display, Window window, Atom protocols, Atom ping, long serial) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = protocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(ping);
  event.xclient.data.l[1] = serial;
  event.xclient.data.l[2] = static_cast<long>(window);
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: wm-ping-watch WINDOW_ID\n");
    return 2;
  }
  const Window window = std::strtoul(argv[1], nullptr, 0);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "wm-ping-watch: no X display\n");
    return 1;
  }
  std::signal(SIGTERM, RequestStop);
  std::signal(SIGINT, RequestStop);
  // Answers are sent to the root window for those who watch its children's structure.
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(display, "_NET_WM_PING", False);

  std::map<long, Clock::time_point> waiting;
  double longestMs = 0;
  long serial = 1;
  Clock::time_point nextPing = Clock::now();
  while (stopRequested == 0) {
    if (Clock::now() >= nextPing) {
      SendPing(display, window, protocols, ping, serial);
      waiting[serial++] = Clock::now();
      nextPing += std::chrono::milliseconds(50);
    }
    while (XPending(display) > 0) {
      XEvent event{};
      XNextEvent(display, &event);
      if (event.type != ClientMessage || event.xclient.data.l[0] != static_cast<long>(ping)) continue;
      const auto sent = waiting.find(event.xclient.data.l[1]);
      if (sent == waiting.end()) continue;
      longestMs = std::max(longestMs, Milliseconds(Clock::now() - sent->second));
      waiting.erase(sent);
    }
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(nextPing - Clock::now());
    poll(&connection, 1, static_cast<int>(std::max<long>(wait.count(), 0)));
  }
  for (const auto& [id, sent] : waiting) longestMs = std::max(longestMs, Milliseconds(Clock::now() - sent));
  XCloseDisplay(display);
  std::printf("%.1f\n", longestMs);
  return 0;
}
