/*
 * Starts the command-line program as a child with posix_spawn and gives back its exit status and
 * output. RunCli and RunCliUnder wait for the end, with standard output and error in files of a
 * TempFolder that are read before the folder goes. RunningCli leaves the program running, with
 * output to a pipe and errors to a temporary file, until Wait reaps it or the destructor kills it.
 * ReadBytes, FirstLine and LineAfter help tests read those outputs.
 */
#include "tests/tools/cli/CliProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cerrno>
#include <chrono>
#include <thread>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace testsupport {

namespace {

// Names are compared with their "=", so an extra "LANG=C" replaces "LANG=cs_CZ.UTF-8" but keeps
// "LANGUAGE=cs"; the extra entries are appended after the kept ones.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    const std::string name = entry.substr(0, entry.find('=') + 1);
    bool overridden = false;
    for (const auto& x : extra) overridden = overridden || x.starts_with(name);
    if (!overridden) env.push_back(entry);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

// The pointers point into the strings' own buffers, ending with the null that argv and envp need,
// so texts must stay alive and unchanged until the spawn.
std::vector<char*> PointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (auto& t : texts) pointers.push_back(t.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

CliRun RunCli(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
  return RunCliUnder({}, args, extraEnv);
}

CliRun RunCliUnder(const std::vector<std::string>& launcher, const std::vector<std::string>& args,
                   const std::vector<std::string>& extraEnv) {
  TempFolder streams;
  const std::string outPath = streams.File("out");
  const std::string errPath = streams.File("err");

  std::vector<std::string> argv = launcher;
  // With an empty launcher the program itself is argv[0]; otherwise the launcher's first word is,
  // and posix_spawnp looks it up on PATH.
  argv.push_back(TERRGR_CLI_PATH);
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> env = MergedEnvironment(extraEnv);
  auto argvPointers = PointersTo(argv);
  auto envPointers = PointersTo(env);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input is empty, so the program can never wait on a terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // Output goes to files rather than pipes, so a long output cannot block the child while the
  // parent only waits.
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv.front().c_str(), &actions, nullptr, argvPointers.data(), envPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " TERRGR_CLI_PATH);

  int wstatus = 0;
  // waitpid is retried when a signal interrupts it, so the status is always that of the ended
  // child.
  while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  CliRun run;
  // A program killed by a signal reports 128 plus its number, so SIGKILL gives 137.
  run.Status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  // Both files are read here, before streams removes its folder on return.
  run.Out = ReadBytes(outPath);
  run.Err = ReadBytes(errPath);
  return run;
}

RunningCli::RunningCli(const std::vector<std::string>& args) {
  std::string pattern = (std::filesystem::temp_directory_path() / "terrgr-cli-err-XXXXXX").string();
  // Standard error goes to a file and not a pipe, so the test can read what was written so far at
  // any time through Err.
  const int errFd = mkstemp(pattern.data());
  if (errFd < 0) throw std::runtime_error("mkstemp failed");
  errPath_ = pattern;
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  outRead_ = out[0];

  std::vector<std::string> argv{TERRGR_CLI_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> env = MergedEnvironment({});
  auto argvPointers = PointersTo(argv);
  auto envPointers = PointersTo(env);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errFd, 2);
  // The child drops its copy of the reading end; once CloseOutput closes the parent's, the pipe
  // has no reader left and the program's next write to standard output fails.
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const int spawned = posix_spawn(&pid_, TERRGR_CLI_PATH, &actions, nullptr, argvPointers.data(), envPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops its own copies of the write end and the error file, which only the child uses
  // from now on.
  close(out[1]);
  close(errFd);
  if (spawned != 0) throw std::runtime_error("cannot start " TERRGR_CLI_PATH);
}

RunningCli::~RunningCli() {
  // A program that Wait has not reaped is killed and then reaped, so none is left running or
  // unreaped after the test.
  if (!ended_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (outRead_ >= 0) close(outRead_);
  std::filesystem::remove(errPath_);
}

void RunningCli::Signal(int signal) const { kill(pid_, signal); }

void RunningCli::CloseOutput() {
  close(outRead_);
  outRead_ = -1;
}

int RunningCli::Wait(int limitMs) {
  // Checks every 10 ms: a limit of 100 checks 11 times, about 110 ms in all, and a limit of 0
  // still checks once. A -1 result leaves ended_ false, so the destructor still kills the program.
  for (int waited = 0; waited <= limitMs; waited += 10) {
    int wstatus = 0;
    if (waitpid(pid_, &wstatus, WNOHANG) == pid_) {
      ended_ = true;
      return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

std::string RunningCli::Err() const { return ReadBytes(errPath_); }

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "terrgr-cli-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Errors are ignored so that the destructor cannot throw.
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadBytes(const std::string& path) {
  // A file that cannot be opened gives an empty string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A text without a line end is returned whole.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

std::optional<std::string> LineAfter(const std::string& text, const std::string& line) {
  // The leading line end lets the first line match too, and the pattern's own line ends match
  // whole lines only. For "a\nb\nc" and "b", the match is at 2 and the result starts at 2 + 1 + 2
  // = 5, giving "c".
  const std::string framed = "\n" + text;
  const auto at = framed.find("\n" + line + "\n");
  if (at == std::string::npos) return std::nullopt;
  return FirstLine(framed.substr(at + line.size() + 2));
}

}  // namespace testsupport
