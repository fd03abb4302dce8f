#pragma once
// A program started as a user would, timed to its first frame: with TERRGR_PROBE_SHOWN set the
// program writes the steady-clock nanoseconds at which its window is on the screen to its standard
// output and ends.

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

struct ProgramStart {
  double Milliseconds = 0;   // from the spawn to the reported first frame
  double PeakMegabytes = 0;  // the program's peak resident memory
};

// Starts `program` with `arguments` in the current folder and waits for it to end; nothing when it
// could not start or reported no frame.
inline std::optional<ProgramStart> StartUntilShown(const std::string& program, std::vector<std::string> arguments) {
  int output[2];
  if (pipe(output) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, output[0]);
  std::string path = program;
  std::vector<char*> argv{path.data()};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  setenv("TERRGR_PROBE_SHOWN", "1", 1);
  pid_t child = 0;
  const auto started = std::chrono::steady_clock::now().time_since_epoch();
  const bool spawned = posix_spawn(&child, path.c_str(), &actions, nullptr, argv.data(), environ) == 0;
  unsetenv("TERRGR_PROBE_SHOWN");
  posix_spawn_file_actions_destroy(&actions);
  close(output[1]);
  std::string text;
  char buffer[64];
  for (ssize_t n; spawned && (n = read(output[0], buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(n));
  }
  close(output[0]);
  if (!spawned) return std::nullopt;
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  if (text.empty()) return std::nullopt;

  ProgramStart start;
  start.Milliseconds = static_cast<double>(std::stoll(text) - std::chrono::nanoseconds(started).count()) / 1e6;
  start.PeakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return start;
}

}  // namespace bench
