/*
 * Runs the command-line program's plan command on the shared plan cases and checks that it gives
 * the settings window's lines and refusals. PlanArgs turns each case into arguments, and
 * RefusalStatus gives the exit status expected for a refused case. Further tests check the JSON
 * output, where the clock ends before the log is full, and the usage errors for malformed values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logger/SettingsEntries.h"
#include "tests/tools/cli/CliProcess.h"
#include "tests/support/PlanCases.h"

namespace {

using testsupport::RunCli;

// Sensors are numbered from 1 and joined by commas: {true, false, true, true} gives "1,3,4", and
// none gives an empty string.
std::string SensorList(const std::array<bool, 4>& sensors) {
  std::string text;
  for (std::size_t i = 0; i < sensors.size(); ++i) {
    if (sensors[i]) text += (text.empty() ? "" : ",") + std::to_string(i + 1);
  }
  return text;
}

// The window's resolution box reads only "0,2%" as 0,2 %, the command line more spellings (tested with
// setup): the case's meaning goes to the command line.
std::vector<std::string> PlanArgs(const testsupport::PlanCase& c) {
  // Only the coarse resolution text becomes "0,2"; any other case resolution becomes "0,1".
  const std::string resolution = c.Resolution == logger::CoarseResolutionText ? "0,2" : "0,1";
  return {"plan",          "--sensors", SensorList(c.Sensors), "--resolution", resolution,
          "--interval",    std::string(c.Interval), "--start", std::string(c.StartText)};
}

// Each refusal message has its own exit status; any message not named here expects 13.
int RefusalStatus(std::string_view message) {
  if (message == "Interval obsahuje nepovolené znaky") return 11;
  if (message == "Interval musí být 1 až 29999") return 12;
  return 13;
}

TEST(PlanCommand, PrintsTheSameLineAsTheSettingsWindowForEveryCase) {
  for (const auto& c : testsupport::kPlanCases) {
    SCOPED_TRACE(std::string(c.Name));
    const auto run = RunCli(PlanArgs(c));
    // A case that fits nothing must be refused: its status, its message as the first line of
    // standard error, and nothing on standard output.
    if (c.Fits == 0) {
      EXPECT_EQ(run.Status, RefusalStatus(c.Line));
      EXPECT_TRUE(run.Err.starts_with(std::string(c.Line) + "\n")) << run.Err;
      EXPECT_TRUE(run.Out.empty()) << run.Out;
      continue;
    }
    EXPECT_EQ(run.Status, 0) << run.Err;
    // The line must appear as a whole line ending with a period, and not as the first line of the
    // output.
    EXPECT_NE(run.Out.find("\n" + std::string(c.Line) + ".\n"), std::string::npos) << run.Out;
  }
}

TEST(PlanCommand, JsonGivesThePlanAndWhereTheClockStopsIt) {
  // The start as people write it, with a one-digit hour.
  const auto fits = RunCli({"plan", "--sensors", "1,2,3,4", "--resolution", "0,1%", "--interval", "10", "--start",
                            "2027-01-04 8:00", "--json"});
  // The one-digit hour comes back padded as 08:00, and clockEndsFirst is false, so no fields about
  // the clock end follow.
  EXPECT_EQ(fits.Status, 0) << fits.Err;
  EXPECT_EQ(fits.Out,
            "{\"sensors\": [1,2,3,4], \"resolution\": \"0,1%\", \"bytesPerSample\": 2, \"interval\": 10, "
            "\"start\": \"2027-01-04 08:00\", \"fits\": 2048, \"last\": \"2027-01-18 13:10\", "
            "\"clockEnd\": \"2032-11-24 20:15\", \"clockEndsFirst\": false}\n");
  const auto past = RunCli({"plan", "--sensors", "1", "--interval", "29999", "--start", "2027-01-04 08:00", "--json"});
  EXPECT_EQ(past.Status, 0) << past.Err;
  // At the largest interval the log outlasts the clock, so the answer adds how many samples fit
  // before the clock ends and when the last of them is taken.
  EXPECT_NE(past.Out.find("\"fits\": 8192, \"last\": \"2494-03-16 11:29"), std::string::npos) << past.Out;
  EXPECT_NE(past.Out.find("\"clockEndsFirst\": true, \"fitsBeforeClockEnd\": 104, "
                          "\"lastBeforeClockEnd\": \"2032-11-19 02:17\"}"),
            std::string::npos)
      << past.Out;
}

TEST(PlanCommand, MalformedValuesAreUsageErrorsAsForSetup) {
  // They lack --start, name sensor 5, give a start the command refuses, a port with a space, a
  // value for --json, and a resolution of 0,3%.
  const std::vector<std::vector<std::string>> cases = {
      {"plan", "--sensors", "1", "--interval", "15"},
      {"plan", "--sensors", "5", "--interval", "15", "--start", "2027-01-04 08:00"},
      {"plan", "--sensors", "1", "--interval", "15", "--start", "2031-01-01 00:00"},
      {"plan", "--sensors", "1", "--interval", "15", "--start", "2027-01-04 08:00", "--port", "COM 1"},
      {"plan", "--sensors", "1", "--interval", "15", "--start", "2027-01-04 08:00", "--json=yes"},
      {"plan", "--sensors", "1", "--interval", "15", "--start", "2027-01-04 08:00", "--resolution", "0,3%"},
  };
  for (const auto& args : cases) {
    // The last argument labels each case; the first case's label is its interval.
    SCOPED_TRACE(args.back());
    const auto run = RunCli(args);
    // Status 2 marks a usage error: the message starts with the program's name and points to the
    // plan command's help.
    EXPECT_EQ(run.Status, 2);
    EXPECT_TRUE(run.Err.starts_with("terramigraph-cli: ")) << run.Err;
    EXPECT_NE(run.Err.find("terramigraph-cli plan --help"), std::string::npos) << run.Err;
  }
}

}  // namespace
