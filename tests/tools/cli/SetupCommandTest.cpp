/*
 * Runs the command-line tool's setup subcommand and its help texts as a child process against a
 * simulated logger reached through a pseudo-terminal. Each test checks the exit status, the error
 * line or report, and the exact bytes the simulator received. The SetupCommand fixture starts a
 * fresh simulator before each test and builds the setup command line around its slave path, so a
 * test can inspect the simulator's received bytes and frames after its runs. Input and
 * command-line errors must end a run before any byte reaches the logger, while a good run sends
 * one request byte followed by one settings frame.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "logger/Encodings.h"
#include "logger/SettingsEntries.h"
#include "platform/clock/DateTime.h"
#include "tests/tools/cli/CliProcess.h"
#include "tools/logger-sim/Simulator.h"

namespace {

using testsupport::RunCli;

// "YYYY-MM-DD HH:MM" of a day number and a time.
std::string StartText(int day, int hour, int minute) {
  const auto date = platform::DecodeDate(day);
  char text[32];
  // The format gives 16 characters, so the 32-byte buffer holds them and the terminator with room
  // to spare.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", date.Year, date.Month, date.Day, hour, minute);
  return text;
}

// The frame's clock stamp is checked against two of these, taken just before and just after a run,
// because the program reads the clock at some moment in between.
logger::MinuteStamp ClockStampNow() {
  const auto now = platform::ReadLocalClock();
  return logger::ClockStampFrom(now.Day, now.TimeOfDay);
}

class SetupCommand : public ::testing::Test {
protected:
  // Each test gets its own started simulator, so received bytes and frames count only that test's
  // runs.
  void SetUp() override { simulator_.Start(); }

  // Values go in as separate arguments, so the space inside a start text needs no quoting, and
  // extra options such as --resolution are appended last.
  testsupport::CliRun Setup(const std::string& sensors, const std::string& interval, const std::string& start,
                        std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"setup",   "--device", simulator_.SlavePath(), "--sensors", sensors,
                                  "--interval", interval, "--start",             start};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunCli(args);
  }

  sim::Simulator simulator_;
  // Tomorrow's day number, read once when the fixture is built, so any start on that day is never
  // refused as too soon.
  int tomorrow_ = platform::ReadLocalClock().Day + 1;
};

TEST_F(SetupCommand, InputErrorsGiveTheSettingsWindowsMessagesInItsOrder) {
  const std::string past = "2001-01-01 00:00";
  const auto now = platform::ReadLocalClock();
  const int minute = logger::MinuteOfDay(now.TimeOfDay);
  // One minute ahead of the clock's minute: too soon, whenever the program reads the clock after this.
  const int soon = minute + 1;
  // At 23:59 the minute is 1439, so soon becomes 1440, which lies past the day, and the start
  // rolls over to 00:00 of the next day. At 10:15 it gives 10:16 of the same day.
  const std::string tooSoon = soon < 1440 ? StartText(now.Day, soon / 60, soon % 60) : StartText(now.Day + 1, 0, 0);
  struct Case {
    std::string sensors, interval, start;
    int status;
    std::string message;
  };
  // The cases show the order in which the checks fire: bad interval characters (11), then interval
  // range (12), then no sensor (13), then a start too early (14). Each start is in the past, so a
  // case reports a later check only when every earlier one has passed; for example, "0x3C" passes
  // both interval checks and fails only on sensors.
  const Case cases[] = {
      {"", "6 0", past, 11, "Interval obsahuje nepovolené znaky"},
      {"", "", past, 11, "Interval obsahuje nepovolené znaky"},
      {"", "-$3C", past, 11, "Interval obsahuje nepovolené znaky"},
      {"", "30000", past, 12, "Interval musí být 1 až 29999"},
      {"", "$FFFFFFFF", past, 12, "Interval musí být 1 až 29999"},
      {"", "0x3C", past, 13, "Nastavte alespoň jeden snimač!"},
      {"4", "0x3C", past, 14, "První měření až po dvou minutách!"},
      {"4", "29999", tooSoon, 14, "První měření až po dvou minutách!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("sensors '" + c.sensors + "', interval '" + c.interval + "', start " + c.start);
    const auto run = Setup(c.sensors, c.interval, c.start);
    EXPECT_EQ(run.Status, c.status);
    // Only the first line of stderr is compared, so any lines after it do not matter.
    EXPECT_EQ(testsupport::FirstLine(run.Err), c.message);
    EXPECT_TRUE(run.Out.empty());
  }
  // This counts every byte from all eight runs together.
  EXPECT_TRUE(simulator_.ReceivedBytes().empty()) << "no input error may reach the logger";
}

TEST_F(SetupCommand, GoodSetupSendsTheFrameTheSimulatorChecks) {
  const logger::MinuteStamp clockBefore = ClockStampNow();
  // $3C is the interval 60 written in hex; sensors 1 and 3 are used with the 0,2% resolution.
  const auto run = Setup("1,3", "$3C", StartText(tomorrow_, 10, 30), {"--resolution", "0,2%"});
  const logger::MinuteStamp clockAfter = ClockStampNow();
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(run.Err.empty()) << run.Err;
  EXPECT_TRUE(run.Out.starts_with("Nastavení zapsáno")) << run.Out;
  // Two coarse sensors: 8192 measurements, the plan's line follows the report.
  EXPECT_NE(run.Out.find("\nVejde se 8192 měření, poslední "), std::string::npos) << run.Out;

  const auto frames = simulator_.ReceivedFrames();
  ASSERT_EQ(frames.size(), 1u);
  const auto& frame = frames[0].Bytes;
  EXPECT_TRUE(frames[0].SumMatches);
  // Frame layout: bytes 0-2 hold the clock stamp, 3-5 the start stamp, 6-7 the interval and 8 the
  // mode byte.
  const logger::MinuteStamp clock = logger::Join24(frame[0], frame[1], frame[2]);
  EXPECT_GE(clock, clockBefore);
  EXPECT_LE(clock, clockAfter);
  // Start stamps count minutes from day 36892, so a start at 10:30 on day 36893 would be 1440 +
  // 630 = 2070.
  EXPECT_EQ(logger::Join24(frame[3], frame[4], frame[5]), (tomorrow_ - 36892) * 1440 + 10 * 60 + 30);
  EXPECT_EQ(logger::Join16(frame[6], frame[7]), 60);
  // The mode byte has bit 1 for sensor 1, bit 4 for sensor 3 and 16 for the 0,2% resolution.
  EXPECT_EQ(frame[8], 1 + 4 + 16);

  // The line must carry exactly the byte 44 followed by the frame, with nothing before, between or
  // after.
  std::vector<std::uint8_t> wire{44};
  wire.insert(wire.end(), frame.begin(), frame.end());
  EXPECT_EQ(simulator_.ReceivedBytes(), wire);
}

TEST_F(SetupCommand, ResolutionAcceptsTheSpellingsPeopleTypeAndRefusesAnyOtherBeforeTheLoggerIsAsked) {
  const std::string start = StartText(tomorrow_, 8, 0);
  struct Case {
    std::string text;
    int mode;  // the frame's mode byte for sensor 2; 0: a wrong command line, nothing sent
  };
  // There are ten accepted spellings, five for each resolution. 0,2% adds 16 to sensor 2's bit 2,
  // while 0,1% leaves it clear. A doubled space, a leading space, a doubled sign, an extra digit,
  // a missing comma part or a word is refused.
  const Case cases[] = {
      {"0,2%", 2 + 16}, {"0.2%", 2 + 16}, {"0,2 %", 2 + 16}, {"0,2", 2 + 16}, {"0.2", 2 + 16},
      {"0,1%", 2},      {"0.1%", 2},      {"0,1 %", 2},      {"0,1", 2},      {"0.1", 2},
      {"", 0},          {"0,3%", 0},      {"0,2  %", 0},     {" 0,2%", 0},    {"0,2%%", 0},
      {"2", 0},         {"0,20%", 0},     {"hrubé", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("--resolution '" + c.text + "'");
    // The one simulator serves every case, so each case counts frames first and checks only its
    // own effect.
    const auto before = simulator_.ReceivedFrames().size();
    const auto run = Setup("2", "15", start, {"--resolution", c.text});
    if (c.mode == 0) {
      EXPECT_EQ(run.Status, 2);
      // A refused spelling must list all five accepted spellings in the error.
      EXPECT_NE(run.Err.find("„0,2%“, „0.2%“, „0,2 %“, „0,2“ nebo „0.2“"), std::string::npos) << run.Err;
      EXPECT_EQ(simulator_.ReceivedFrames().size(), before);
      continue;
    }
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_TRUE(run.Err.empty()) << run.Err;
    ASSERT_EQ(simulator_.ReceivedFrames().size(), before + 1);
    EXPECT_EQ(simulator_.ReceivedFrames().back().Bytes[8], c.mode);
  }
  // Each accepted case sends one request byte and an 11-byte frame, so ten cases add 120 bytes,
  // and any byte from a refused case would change the total.
  EXPECT_EQ(simulator_.ReceivedBytes().size(), 10u * 12u) << "only the good spellings reached the logger";
}

TEST_F(SetupCommand, EachUploadOutcomeGivesItsReportAndStatus) {
  struct Case {
    const char* name;
    sim::Faults faults;
    int status;
    std::string report;
  };
  // Reply 13, reply 109 and no reply at all each map to their own exit status and a one-line
  // report on stderr.
  const Case cases[] = {
      {"not read out", {.UploadReply = 13}, 7, "LOGGER NEBYL VYČTEN"},
      {"wrong reply", {.UploadReply = 109}, 4, "VADNÝ PŘENOS DAT Z LOGGERU"},
      {"silent", {.Silent = true}, 5, "VADA SERIOVÉHO PORTU"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // SetFaults replaces the previous case's faults, so each case sees only its own.
    simulator_.SetFaults(c.faults);
    const auto before = simulator_.ReceivedBytes().size();
    const auto run = Setup("1", "15", StartText(tomorrow_, 8, 0));
    EXPECT_EQ(run.Status, c.status);
    EXPECT_EQ(run.Err, c.report + "\n");
    EXPECT_TRUE(run.Out.empty());
    // The program stops at the refused or missing reply, so only the request byte reaches the
    // logger and no frame follows.
    EXPECT_EQ(simulator_.ReceivedBytes().size(), before + 1) << "only the request went out";
  }
  EXPECT_TRUE(simulator_.ReceivedFrames().empty());
}

TEST_F(SetupCommand, MalformedCommandLinesAreRefusedBeforeTheLoggerIsAsked) {
  const std::string start = StartText(tomorrow_, 8, 0);
  // The cases are: no --start, a start after and a start before the accepted range, a day that
  // year lacks, hour 24, a date without zero padding, sensor 5, a trailing comma in the sensor
  // list, --port given alongside --device, --force on setup, readout and erase with only a device,
  // and no arguments at all.
  const std::vector<std::vector<std::string>> cases = {
      {"setup", "--device", simulator_.SlavePath(), "--sensors", "1", "--interval", "15"},
      {"setup", "--device", simulator_.SlavePath(), "--sensors", "1", "--interval", "15", "--start", "2031-01-01 00:00"},
      {"setup", "--device", simulator_.SlavePath(), "--sensors", "1", "--interval", "15", "--start", "2000-12-31 23:59"},
      {"setup", "--device", simulator_.SlavePath(), "--sensors", "1", "--interval", "15", "--start", "2027-02-29 10:00"},
      {"setup", "--device", simulator_.SlavePath(), "--sensors", "1", "--interval", "15", "--start", "2027-01-01 24:00"},
      {"setup", "--device", simulator_.SlavePath(), "--sensors", "1", "--interval", "15", "--start", "2027-1-1 10:00"},
      {"setup", "--device", simulator_.SlavePath(), "--sensors", "5", "--interval", "15", "--start", start},
      {"setup", "--device", simulator_.SlavePath(), "--sensors", "1,", "--interval", "15", "--start", start},
      {"setup", "--port", "COM 1", "--device", simulator_.SlavePath(), "--sensors", "1", "--interval", "15",
       "--start", start},
      {"setup", "--device", simulator_.SlavePath(), "--sensors", "1", "--interval", "15", "--start", start, "--force"},
      {"readout", "--device", simulator_.SlavePath()},
      {"erase", "--device", simulator_.SlavePath()},
      {},
  };
  for (const auto& args : cases) {
    std::string joined;
    for (const auto& a : args) joined += "[" + a + "] ";
    SCOPED_TRACE(joined);
    const auto run = RunCli(args);
    EXPECT_EQ(run.Status, 2);
    // Every refusal starts with the program's name prefix and exits with status 2.
    EXPECT_TRUE(run.Err.starts_with("terramigraph-cli: ")) << run.Err;
  }
  EXPECT_TRUE(simulator_.ReceivedBytes().empty());
}

TEST(CliHelp, EachHelpListsItsOwnOptionsAndExitStatusesInTheWindowsWords) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> present, absent;
  };
  // These are the stop signals that the helps of port-opening commands must list.
  const std::string stops = "(SIGINT, SIGTERM, SIGHUP)";
  const Case cases[] = {
      {{"--help"}, {"14  setup: první měření", "10  readout: soubor nelze zapsat", stops}, {}},
      {{"readout", "--help"},
       {"--out SOUBOR", "10  readout: soubor nelze zapsat", "8  readout: žádný snímač", stops},
       {"setup:", "--sensors", "--resolution"}},
      {{"setup", "--help"},
       {"--sensors SEZNAM     snímače", "14  setup: první měření", "13  setup, plan: není zvolen žádný snímač", stops},
       {"readout:", "--out", "--force"}},
      // The plan opens no port: no port's statuses, no stop by a signal.
      {{"plan", "--help"},
       {"--sensors SEZNAM     snímače", "--json", "0  čtení dokončeno", "plán spočítán",
        "13  setup, plan: není zvolen žádný snímač"},
       {"readout:", "--port", "14  setup", "port nelze otevřít", stops}},
  };
  for (const Case& c : cases) {
    // For two-argument cases the trace names the subcommand as well.
    SCOPED_TRACE(c.args.size() == 1 ? c.args[0] : c.args[0] + " " + c.args[1]);
    const auto run = RunCli(c.args);
    EXPECT_EQ(run.Status, 0);
    EXPECT_NE(run.Out.find("Návratové kódy:"), std::string::npos);
    // No help text may contain "čidl"; the search runs over the raw UTF-8 output.
    EXPECT_EQ(run.Out.find("čidl"), std::string::npos) << "the window says snímač";
    // Each help must contain its own options and statuses and none of another command's.
    for (const auto& text : c.present) EXPECT_NE(run.Out.find(text), std::string::npos) << text;
    for (const auto& text : c.absent) EXPECT_EQ(run.Out.find(text), std::string::npos) << text;
  }
}

}  // namespace
