// terramigraph-cli ports, and the port file as the commands read it: each mapping with its source,
// every bad line of the file on standard error at every run, and JSON that parses.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>
#include <sstream>
#include <string>

#include "logger/Unit5.h"
#include "tests/tools/cli/CliProcess.h"
#include "tests/support/RefusingLineSettings.h"
#include "tools/cli/Json.h"
#include "tools/cli/Port.h"
#include "tools/logger-sim/Simulator.h"

namespace {

using testsupport::RunCli;

class PortsCommand : public ::testing::Test {
protected:
  PortsCommand() { simulator_.Start(); }

  // The environment of a run: COM 1 on the simulator, COM 2 left to the port file in our folder,
  // COM 3 on a device that does not exist.
  std::vector<std::string> Environment() const {
    return {"TERRGR_COM1=" + simulator_.SlavePath(), "TERRGR_COM2=", "TERRGR_COM3=/nonexistent/terrgr-com3",
            "XDG_CONFIG_HOME=" + folder_.File("cfg")};
  }
  void WritePortFile(const std::string& text) const {
    std::filesystem::create_directories(folder_.File("cfg/terramigraph"));
    testsupport::WriteBytes(PortFilePath(), text);
  }
  [[nodiscard]] std::string PortFilePath() const { return folder_.File("cfg/terramigraph/ports.conf"); }

  testsupport::TempFolder folder_;
  sim::Simulator simulator_{sim::Simulator::DemoCampaign()};
};

TEST_F(PortsCommand, ListsEachPortWithItsDeviceAndSourceAndReportsBadFileLinesOnStandardError) {
  WritePortFile("# the logger's cable\nCOM2 = /nonexistent/terrgr-by-file\nCOM 5 = /dev/ttyUSB0\n");
  const auto run = RunCli({"ports"}, Environment());
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Err, PortFilePath() + ":3: „COM 5“ není „COM 1“ až „COM 4“\n");
  EXPECT_NE(run.Out.find("COM 1  " + simulator_.SlavePath() + "  (proměnná TERRGR_COM1)\n"),
            std::string::npos)
      << run.Out;
  EXPECT_NE(run.Out.find("COM 2  /nonexistent/terrgr-by-file  (soubor " + PortFilePath() +
                         ", řádek 2)\n       zařízení neexistuje\n"),
            std::string::npos)
      << run.Out;
  EXPECT_NE(run.Out.find("COM 3  /nonexistent/terrgr-com3  (proměnná TERRGR_COM3)\n"), std::string::npos)
      << run.Out;
  EXPECT_NE(run.Out.find("\nSoubor s porty: " + PortFilePath() + "\n"), std::string::npos) << run.Out;
}

TEST_F(PortsCommand, JsonFormIsValidAndCarriesEveryNameUnchanged) {
  WritePortFile("COM 2 = /nonexistent/by file\nnonsense\n");
  const std::string awkward = "/nonexistent/a\"b\\c\td";
  auto env = Environment();
  std::erase_if(env, [](const std::string& entry) { return entry.starts_with("TERRGR_COM3="); });
  env.push_back("TERRGR_COM3=" + awkward);
  const auto run = RunCli({"ports", "--json"}, env);
  ASSERT_EQ(run.Status, 0);
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(run.Out), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << run.Out;
  const QJsonArray ports = document.object()["ports"].toArray();
  ASSERT_EQ(ports.size(), 4);
  EXPECT_EQ(ports[0].toObject()["device"].toString().toStdString(), simulator_.SlavePath());
  EXPECT_EQ(ports[0].toObject()["source"].toString(), "environment");
  EXPECT_EQ(ports[1].toObject()["device"].toString(), "/nonexistent/by file");
  EXPECT_EQ(ports[1].toObject()["source"].toString(), "port-file");
  EXPECT_EQ(ports[1].toObject()["line"].toInt(), 1);
  EXPECT_FALSE(ports[1].toObject()["exists"].toBool());
  EXPECT_EQ(ports[2].toObject()["device"].toString().toStdString(), awkward);
  const QJsonObject file = document.object()["port_file"].toObject();
  EXPECT_EQ(file["path"].toString().toStdString(), PortFilePath());
  ASSERT_EQ(file["problems"].toArray().size(), 1);
  EXPECT_EQ(file["problems"].toArray()[0].toString().toStdString(),
            PortFilePath() + ":2: chybí „=“, řádek má tvar „COM n = zařízení“");
}

TEST_F(PortsCommand, AReadoutReachesTheLoggerThroughThePortFileAndStillReportsItsBadLines) {
  WritePortFile("COM 2 = " + simulator_.SlavePath() + "\nCOM 2 = /dev/ttyUSB0\n");
  const std::string out = folder_.File("campaign.txt");
  const auto run = RunCli({"readout", "--port", "COM 2", "--out", out}, Environment());
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(std::filesystem::exists(out));
  EXPECT_EQ(testsupport::FirstLine(run.Err), PortFilePath() + ":2: COM 2 už přiřadil řádek 1");
}

TEST_F(PortsCommand, WhatIsNoSerialDeviceIsNamedWithItsKind) {
  const std::string fifo = folder_.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string plain = folder_.File("plain");
  testsupport::WriteBytes(plain, "");
  auto env = Environment();
  std::erase_if(env, [](const std::string& entry) { return entry.starts_with("TERRGR_COM"); });
  for (const std::string& entry : {"TERRGR_COM1=" + fifo, "TERRGR_COM2=" + plain, std::string("TERRGR_COM3=/dev/null"),
                                   "TERRGR_COM4=" + simulator_.SlavePath()}) {
    env.push_back(entry);
  }
  const auto run = RunCli({"ports"}, env);
  EXPECT_EQ(run.Status, 0);
  const std::string detail = "\n       není sériové zařízení (";
  for (const std::string& expected : {"COM 1  " + fifo + "  (proměnná TERRGR_COM1)" + detail + "je to roura (FIFO))\n",
                                      "COM 2  " + plain + "  (proměnná TERRGR_COM2)" + detail + "je to obyčejný soubor)\n",
                                      "COM 3  /dev/null  (proměnná TERRGR_COM3)" + detail +
                                          "je to zařízení, které není terminál)\n"}) {
    EXPECT_NE(run.Out.find(expected), std::string::npos) << expected << "\nin\n" << run.Out;
  }
  // The simulator's terminal is one.
  const std::string terminal = "COM 4  " + simulator_.SlavePath() + "  (proměnná TERRGR_COM4)\n";
  const auto at = run.Out.find(terminal);
  ASSERT_NE(at, std::string::npos) << run.Out;
  EXPECT_EQ(run.Out.substr(at, run.Out.find("\n\n", at) - at).find("není sériové zařízení"), std::string::npos)
      << run.Out;
}

// A port file that is a FIFO would hold every command at its open; a device would be read without end.
TEST_F(PortsCommand, APortFileThatIsNoRegularFileIsReportedAndNeverWaitedForOrReadOn) {
  std::filesystem::create_directories(folder_.File("cfg/terramigraph"));
  ASSERT_EQ(mkfifo(PortFilePath().c_str(), 0600), 0);
  const std::string problem = PortFilePath() + ": soubor nelze přečíst: je to roura (FIFO)";
  const std::vector<std::string> commands[] = {
      {"ports"},
      {"readout", "--port", "COM 2", "--out", folder_.File("x.txt")},
  };
  for (const auto& args : commands) {
    SCOPED_TRACE(args.front());
    const auto run = testsupport::RunCliUnder({"/usr/bin/timeout", "10"}, args, Environment());
    EXPECT_NE(run.Status, 124) << "still waiting after 10 s";
    EXPECT_EQ(testsupport::FirstLine(run.Err), problem) << run.Err;
  }
}

TEST(JsonText, StringsAreEscapedAndBytesThatAreNoUtf8BecomeReplacementCharacters) {
  struct Case {
    std::string Text;
    std::string Json;
  };
  const Case cases[] = {
      {"", R"("")"},
      {R"(a"b\c)", R"("a\"b\\c")"},
      {"tab\tcr\rlf\n", R"("tab\tcr\rlf\n")"},
      {std::string("nul\0bel\x07"
                   "del\x7f",
                   12),
       R"("nul\u0000bel\u0007del\u007f")"},
      {"Dolní Pěnkava €", "\"Dolní Pěnkava €\""},
      {"bad\xff"
       "byte",
       R"("bad\ufffdbyte")"},
      {"cut\xc5", R"("cut\ufffd")"},
      {"overlong\xc0\xaf", R"("overlong\ufffd\ufffd")"},
      {"surrogate\xed\xa0\x80", R"("surrogate\ufffd\ufffd\ufffd")"},
  };
  for (const Case& c : cases) EXPECT_EQ(cli::JsonString(c.Text), c.Json) << c.Json;
}

TEST(PortOpening, AFailedConfigurationIsReportedAsSuchAndNotAsAnotherProgramHoldingThePort) {
  sim::Simulator simulator(sim::Simulator::DemoCampaign());
  simulator.Start();
  logger::LoggerLink link(std::make_unique<testsupport::RefusingLineSettings>());
  std::ostringstream err;
  const cli::PortOpening opening =
      cli::OpenLink(link, cli::PortSpec{std::nullopt, simulator.SlavePath()}, err);
  EXPECT_FALSE(opening.Opened);
  EXPECT_EQ(opening.Reason,
            "Port " + simulator.SlavePath() + " nelze nastavit na 1200 Bd, 8 bitů, bez parity, 1 stop bit.");
  // The link let go of the device: the next opener gets it.
  EXPECT_FALSE(link.PortOpen());
  logger::LoggerLink next;
  EXPECT_EQ(next.OpenLoggerDevice(simulator.SlavePath()), logger::LinkOk);
}

}  // namespace
