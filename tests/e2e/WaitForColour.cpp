// wait-for-colour: waits until a visible window whose title matches shows given colours in given
// rectangles, for scripts that drive a program whose controls have no X windows of their own (the
// Windows program under Wine) and must know when something is drawn, not only mapped.
//
//   wait-for-colour --name REGEX [--in X,Y,W,H --colour RRGGBB]... [--timeout MS]
//
// Each rectangle (client coordinates of the window) must hold at least one pixel of its colour. On
// success it prints the window's id and the moment the colours were seen (nanoseconds of the
// realtime clock, as `date +%s%N` prints) and ends with 0; after the timeout (default 15000 ms) it
// ends with 1.

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/XSeen.h"

namespace {

using testsupport::ColourIn;

struct Request {
  std::regex Name;
  std::vector<ColourIn> Wanted;
  std::chrono::milliseconds Timeout{15000};
};

[[noreturn]] void Usage(const char* problem) {
  std::fprintf(stderr, "wait-for-colour: %s\n", problem);
  std::fprintf(stderr, "usage: wait-for-colour --name REGEX [--in X,Y,W,H --colour RRGGBB]... [--timeout MS]\n");
  std::exit(2);
}

Request ParseArguments(int argc, char** argv) {
  Request request;
  bool named = false;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    const char* value = argv[i + 1];
    if (option == "--name") {
      request.Name = std::regex(value);
      named = true;
    } else if (option == "--in") {
      ColourIn area;
      if (std::sscanf(value, "%d,%d,%d,%d", &area.X, &area.Y, &area.Width, &area.Height) != 4) Usage("bad --in");
      request.Wanted.push_back(area);
    } else if (option == "--colour") {
      if (request.Wanted.empty()) Usage("--colour before --in");
      request.Wanted.back().Colour = std::strtoul(value, nullptr, 16);
    } else if (option == "--timeout") {
      request.Timeout = std::chrono::milliseconds(std::atol(value));
    } else {
      Usage("unknown option");
    }
  }
  if (!named || argc % 2 == 0) Usage("--name is needed, and every option takes a value");
  return request;
}

long long RealtimeNs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
  const Request request = ParseArguments(argc, argv);
  const testsupport::DrawnWindowWatch watch;
  if (!watch.Connected()) Usage("no X display");
  const auto deadline = std::chrono::steady_clock::now() + request.Timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (const std::optional<unsigned long> window = watch.Look(request.Name, request.Wanted)) {
      std::printf("%lu %lld\n", *window, RealtimeNs());
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }
  std::fprintf(stderr, "wait-for-colour: no window matched within %lld ms\n",
               static_cast<long long>(request.Timeout.count()));
  return 1;
}
