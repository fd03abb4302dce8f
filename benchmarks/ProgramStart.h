#pragma once
// A program started as a user would, timed from outside to its first frame: the moment the X
// display shows its window drawn with content, as a user would see it.

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/XSeen.h"

extern char** environ;

namespace bench {

struct ProgramStart {
  double Milliseconds = 0;   // from the spawn to the window seen drawn
  double PeakMegabytes = 0;  // the program's peak resident memory until then
};

// What shows that the window is drawn: its title and colours in its client area.
struct DrawnWindow {
  std::string Title;  // a regular expression
  std::vector<testsupport::ColourIn> Colours;
};

// Starts `program` with `arguments` in the current folder, waits until the display shows its window
// drawn, then ends it; nothing when it could not start, ended before or was not seen within 30 s.
inline std::optional<ProgramStart> StartUntilDrawn(const std::string& program, std::vector<std::string> arguments,
                                                   const DrawnWindow& drawn) {
  using Clock = std::chrono::steady_clock;
  const testsupport::DrawnWindowWatch watch;
  if (!watch.Connected()) {
    std::fprintf(stderr, "no X display to watch\n");
    return std::nullopt;
  }
  const std::regex title(drawn.Title);
  std::string path = program;
  std::vector<char*> argv{path.data()};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  pid_t child = 0;
  const Clock::time_point started = Clock::now();
  if (const int failed = posix_spawn(&child, path.c_str(), nullptr, nullptr, argv.data(), environ); failed != 0) {
    std::fprintf(stderr, "%s does not start: %s\n", program.c_str(), std::strerror(failed));
    return std::nullopt;
  }
  std::optional<Clock::time_point> seen;
  int status = 0;
  rusage usage{};
  bool ended = false;
  while (!seen && Clock::now() - started < std::chrono::seconds(30)) {
    if (watch.Look(title, drawn.Colours)) {
      seen = Clock::now();
    } else if (wait4(child, &status, WNOHANG, &usage) == child) {
      ended = true;
      break;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  if (!ended) {
    kill(child, SIGKILL);
    wait4(child, &status, 0, &usage);
  }
  if (!seen) {
    if (ended) {
      std::fprintf(stderr, "%s ended (status %d) before its window was seen drawn\n", program.c_str(), status);
    } else {
      std::fprintf(stderr, "%s: no window seen drawn within 30 s\n", program.c_str());
    }
    return std::nullopt;
  }
  ProgramStart start;
  start.Milliseconds = std::chrono::duration<double, std::milli>(*seen - started).count();
  start.PeakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return start;
}

}  // namespace bench
