// wm-ping-watch: sends a window manager's _NET_WM_PING to one window every 50 ms until it gets SIGTERM
// or SIGINT, then prints the longest time to an answer in milliseconds (a ping still unanswered at the
// end counts until then). For scripts that watch whether a program they cannot link with (the Windows
// program under Wine) keeps answering.
//
//   wm-ping-watch WINDOW_ID

#include "tests/support/WmPing.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) { stopRequested = 1; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: wm-ping-watch WINDOW_ID\n");
    return 2;
  }
  const unsigned long window = std::strtoul(argv[1], nullptr, 0);
  std::signal(SIGTERM, RequestStop);
  std::signal(SIGINT, RequestStop);
  const auto longestMs = testsupport::LongestPingAnswerMs(window, [] { return stopRequested != 0; });
  if (!longestMs) {
    std::fprintf(stderr, "wm-ping-watch: no X display\n");
    return 1;
  }
  std::printf("%.1f\n", *longestMs);
  return 0;
}
