#include "benchmarks/ui/WmPinger.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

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
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "bench: no X display\n");
    std::exit(1);
  }
  const Window root = DefaultRootWindow(display);
  // The answer goes to the root window, to those who listen for changes of its structure.
  XSelectInput(display, root, StructureNotifyMask);
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
  std::map<long, Clock::time_point> waiting;
  long serial = 1;
  Clock::time_point nextPing = Clock::now();
  while (!stop_) {
    if (Clock::now() >= nextPing) {
      XEvent event{};
      event.xclient.type = ClientMessage;
      event.xclient.window = window_;
      event.xclient.message_type = protocols;
      event.xclient.format = 32;
      event.xclient.data.l[0] = static_cast<long>(ping);
      event.xclient.data.l[1] = serial;
      event.xclient.data.l[2] = static_cast<long>(window_);
      XSendEvent(display, window_, False, NoEventMask, &event);
      XFlush(display);
      waiting[serial++] = Clock::now();
      nextPing += std::chrono::milliseconds(50);
    }
    while (XPending(display) > 0) {
      XEvent event{};
      XNextEvent(display, &event);
      if (event.type != ClientMessage || event.xclient.data.l[0] != static_cast<long>(ping)) continue;
      const auto sent = waiting.find(event.xclient.data.l[1]);
      if (sent == waiting.end()) continue;
      Keep(Clock::now() - sent->second);
      waiting.erase(sent);
    }
    pollfd p{ConnectionNumber(display), POLLIN, 0};
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(nextPing - Clock::now());
    poll(&p, 1, static_cast<int>(std::max<long>(wait.count(), 0)));
  }
  for (const auto& [id, sent] : waiting) Keep(Clock::now() - sent);
  cpuAtEnd_ = CpuTime(CLOCK_THREAD_CPUTIME_ID);
  XCloseDisplay(display);
}

void WmPinger::Keep(Clock::duration answer) {
  maxMs_ = std::max(maxMs_, std::chrono::duration<double, std::milli>(answer).count());
}

}  // namespace bench
