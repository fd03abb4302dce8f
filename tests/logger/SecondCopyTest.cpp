// A second copy of the program (window or command line) on the port the first one uses: it is told
// that the port is in use, and the first copy's exchange goes on undisturbed. One source for both
// systems: on Linux "COM 1" leads to a simulated logger of the test's own; under Wine the harness
// (scripts/wine-test.sh) maps COM1 to its simulator. Linux keeps the port by its exclusive open, Windows
// by the program's own guard, which Wine's unenforced share mode makes necessary.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "logger/PortDiagnosis.h"
#include "logger/Readout.h"
#include "logger/Unit5.h"
#ifndef _WIN32
#include "tools/logger-sim/Simulator.h"
#endif

namespace logger {
namespace {

// The logger behind "COM 1" for the length of a test.
class LoggerOnCom1Port {
public:
  LoggerOnCom1Port() {
#ifndef _WIN32
    simulator_.emplace();
    simulator_->Start();
    setenv("TERRGR_COM1", simulator_->SlavePath().c_str(), 1);
  }
  ~LoggerOnCom1Port() { setenv("TERRGR_COM1", "/nonexistent/terrgr-com1", 1); }

private:
  std::optional<sim::Simulator> simulator_;
#else
  }
#endif
};

TEST(LoggerOnCom1, ASecondCopyOnThePortInUseIsToldSoAndTheFirstCopysReadoutGoesOn) {
  const LoggerOnCom1Port logger;
  LoggerLink first;
  ASSERT_EQ(first.OpenLoggerPort("COM 1"), LinkOk);

  LoggerLink second;
  EXPECT_EQ(second.OpenLoggerPort("COM 1"), LinkFailure);
  EXPECT_FALSE(second.PortOpen());
  const std::string reason = ExplainPortFailure(RoutePort("COM 1"), second.PortOpen());
  EXPECT_NE(reason.find("používá jiný program"), std::string::npos) << reason;

  auto record = std::make_unique<ReadoutRecord>();
  EXPECT_EQ(RunReadout(*record, first, {}), ReadoutOutcome::Completed);
  first.CloseLoggerPort();
  EXPECT_EQ(second.OpenLoggerPort("COM 1"), LinkOk) << "free again once the first copy lets go";
}

}  // namespace
}  // namespace logger
