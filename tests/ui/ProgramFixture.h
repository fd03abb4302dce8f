#pragma once
// The whole program as its entry builds it, in a temporary current directory that also holds the
// user's data folder (and so the read-out journal), with a scripted user and, on demand, a simulated
// logger behind "COM 1".

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QTest>
#include <gtest/gtest.h>

#include "platform/files/TextFile.h"
#include "platform/window/Forms.h"
#include "platform/window/ScriptedPrompts.h"
#include "platform/window/qt/QtWidgets.h"
#include "tools/logger-sim/Simulator.h"
#include "ui/Sdimain.h"
#include "ui/StartUp.h"
#include "ui/Unit2.h"

class ProgramTest : public ::testing::Test {
protected:
  ProgramTest() {
    previousDirectory_ = std::filesystem::current_path();
    char pattern[] = "/tmp/terrgr-ui-XXXXXX";
    workDirectory_ = mkdtemp(pattern);
    std::filesystem::current_path(workDirectory_);
    if (const char* home = std::getenv("XDG_DATA_HOME")) previousDataHome_ = home;
    setenv("XDG_DATA_HOME", (workDirectory_ + "/data-home").c_str(), 1);
    ui::Readout = {};
    application_.emplace();
    ui::StartUp(*application_);
  }

  ~ProgramTest() override {
    ui::Finish();
    application_.reset();
    logger_.reset();
    setenv("TERRGR_COM1", "/nonexistent/terrgr-com1", 1);
    if (previousDataHome_) {
      setenv("XDG_DATA_HOME", previousDataHome_->c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    std::filesystem::current_path(previousDirectory_);
    std::filesystem::remove_all(workDirectory_);
  }

  // A simulated logger on a pseudo-terminal that "COM 1" names.
  sim::Simulator& StartLogger(sim::Campaign campaign, sim::Faults faults = {}) {
    logger_ = std::make_unique<sim::Simulator>(std::move(campaign), faults);
    setenv("TERRGR_COM1", logger_->SlavePath().c_str(), 1);
    logger_->Start();
    return *logger_;
  }

  // The logger's adapter pulled out: the simulator ends and its pseudo-terminal hangs up.
  void UnplugLogger() { logger_.reset(); }

  // The read-out journal's entries, sorted by name.
  [[nodiscard]] std::vector<std::filesystem::path> JournalEntries() const {
    std::vector<std::filesystem::path> entries;
    const std::filesystem::path folder = workDirectory_ + "/data-home/terramigraph/cteni";
    if (!std::filesystem::exists(folder)) return entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) entries.push_back(entry.path());
    std::sort(entries.begin(), entries.end());
    return entries;
  }

  // The message loop shows the main window first.
  void ShowMainWindow() {
    ui::SDIAppForm->Show();
    QTest::qWait(10);
  }

  [[nodiscard]] std::string PortFilePath() const { return workDirectory_ + "/nastav.txt"; }
  void WritePortFile(const std::string& bytes) const { platform::WriteWholeText(PortFilePath(), bytes); }
  [[nodiscard]] std::string PortFileBytes() const {
    std::string bytes;
    if (std::FILE* file = std::fopen(PortFilePath().c_str(), "rb")) {
      for (int c; (c = std::fgetc(file)) != EOF;) bytes += static_cast<char>(c);
      std::fclose(file);
    }
    return bytes;
  }

  platform::ScriptedPrompts user;
  platform::ScopedPrompts userScope_{user};
  std::string workDirectory_;

private:
  std::filesystem::path previousDirectory_;
  std::optional<std::string> previousDataHome_;
  std::unique_ptr<sim::Simulator> logger_;
  std::optional<platform::Application> application_;
};
