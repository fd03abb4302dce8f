#pragma once
// Runs the real terramigraph-cli as a child process and collects what it printed.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct CliRun {
  int Status = -1;
  std::string Out;
  std::string Err;
};

// Extra environment entries ("NAME=value") are added to, and override, the test's own.
CliRun RunCli(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {});
// The same started through a launcher, e.g. setpriv to run it as another user.
CliRun RunCliUnder(const std::vector<std::string>& launcher, const std::vector<std::string>& args,
                   const std::vector<std::string>& extraEnv = {});

// A terramigraph-cli left running while the test acts on it: standard output to a pipe whose reading
// end the test may close, standard error to a file.
class RunningCli {
public:
  explicit RunningCli(const std::vector<std::string>& args);
  ~RunningCli();  // kills the program if it still runs
  RunningCli(const RunningCli&) = delete;
  RunningCli& operator=(const RunningCli&) = delete;

  void Signal(int signal) const;
  // Nobody reads standard output from now on: the program's next write to it fails.
  void CloseOutput();
  // The exit status (128 + signal for a program killed by one), or -1 when it still runs after limitMs.
  int Wait(int limitMs);
  [[nodiscard]] std::string Err() const;

private:
  int pid_ = -1;
  int outRead_ = -1;
  std::string errPath_;
  bool ended_ = false;
};

// A folder of its own for each test, removed with everything in it.
class TempFolder {
public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  [[nodiscard]] std::string File(const std::string& name) const { return (path_ / name).string(); }
  [[nodiscard]] const std::filesystem::path& Path() const { return path_; }

private:
  std::filesystem::path path_;
};

[[nodiscard]] std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

// The first line of a text, without its line end.
[[nodiscard]] std::string FirstLine(const std::string& text);
// The line that follows a whole line equal to line; nothing when there is no such line.
[[nodiscard]] std::optional<std::string> LineAfter(const std::string& text, const std::string& line);

}  // namespace testsupport
