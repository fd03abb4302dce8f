// The soak on Linux: the Qt window layer's widgets as the user's hand, /proc for the counts, and
// logger-sim processes behind a link that "COM 1" names.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>

#include "benchmarks/soak/Soak.h"
#include "benchmarks/soak/SoakSystem.h"
#include "platform/window/qt/QtWidgets.h"

extern char** environ;

namespace soak {

void Click(platform::TButton& button) { platform::qt::Widget(button).click(); }

void PressCloseBox(platform::TForm& form) { platform::qt::Widget(form).close(); }

void ServePendingEvents() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
}

Counters ReadCounters() {
  Counters counters;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmRSS:")) counters.RssKb = std::stol(line.substr(6));
  }
  counters.Descriptors = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++counters.Descriptors;
  }
  // The iterator's own descriptor was among them.
  --counters.Descriptors;
  return counters;
}

struct LoggerSupply::State {
  std::string Link;
  pid_t Pid = -1;
  int Output = -1;  // kept open: logger-sim prints each settings frame it receives

  void Unplug() {
    if (Pid <= 0) return;
    kill(Pid, SIGTERM);
    waitpid(Pid, nullptr, 0);
    close(Output);
    Pid = -1;
    std::error_code ignored;
    std::filesystem::remove(Link, ignored);
  }
};

LoggerSupply::LoggerSupply(std::string place) : state_(std::make_unique<State>()) { state_->Link = std::move(place); }

LoggerSupply::~LoggerSupply() { state_->Unplug(); }

void LoggerSupply::Plug(const std::vector<std::string>& options) {
  state_->Unplug();
  int output[2];
  if (pipe2(output, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  // Its word on each hang-up asked for is no news here.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> words{TERRGR_SIMULATOR, "--link", state_->Link};
  words.insert(words.end(), options.begin(), options.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int spawned = posix_spawn(&state_->Pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(output[1]);
  if (spawned != 0) throw std::runtime_error("cannot start logger-sim");
  state_->Output = output[0];
  // Its first line, the terminal's path, comes once the terminal and the link are there.
  char c = 0;
  while (read(state_->Output, &c, 1) == 1 && c != '\n') {
  }
  if (!std::filesystem::is_symlink(state_->Link)) throw std::runtime_error("logger-sim made no link");
}

std::string PrepareSystem(const std::filesystem::path& work, const std::string&) {
  for (const char* port : {"TERRGR_COM1", "TERRGR_COM2", "TERRGR_COM3", "TERRGR_COM4"}) {
    setenv(port, "/nonexistent/terrgr-port", 1);
  }
  const std::string link = (work / "com1").string();
  setenv("TERRGR_COM1", link.c_str(), 1);
  setenv("XDG_DATA_HOME", (work / "data-home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (work / "config-home").c_str(), 1);
  return link;
}

FigureNames Names() { return {"", "fd_growth", "files"}; }

}  // namespace soak
